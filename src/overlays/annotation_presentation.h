#pragma once

#include "project/annotation.h"

#include <functional>

class QPainter;
class QRectF;

// The timing of annotations that the editor's preview and the export share,
// so that an annotation enters, moves, fades and leaves alike in both.

namespace kestrova {

// How an annotation's picture is presented at a moment of its entrance or
// exit: its opacity, a uniform scale about its centre and a shift (y down).
struct AnnotationPresentationEffect {
    double opacity = 1;
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    bool operator==(const AnnotationPresentationEffect&) const = default;
};

// The fade of a camera overlay at t: in over the 0.18 s after its start, out
// over the 0.18 s after its end (smoothstep ramps, multiplied when they
// meet). Every other kind is at 1 throughout.
double annotationFadeOpacity(const Annotation& annotation, double t);

// The annotation as it stands at t: a camera takes its position and size, a
// spotlight its radius and dimming, from its keyframes evaluated at t held
// within the annotation's span. Others come back unchanged.
Annotation annotationKeyframeState(Annotation annotation, double t);

// How far rise and slide entrances travel on the editor's canvas, in its
// points (an export scales it with the rest of the annotation).
constexpr double kAnnotationPresentationDistance = 18;

// The entrance and exit at t by the animation style, the progress easing in
// and out over the annotation's ramp. `distance` is how far rise and slide
// travel (points of the drawing); pop travels a fixed 4. Cameras are never
// animated here (they fade by annotationFadeOpacity), spotlights only fade.
AnnotationPresentationEffect presentationEffect(const Annotation& annotation, double t, double distance);

// Applies an annotation's entrance and exit to its picture: the picture drawn
// at its opacity (as one group), scaled about its centre and then shifted,
// the shift unscaled. While the annotation is being edited it is shown as is.
struct AnnotationPresentationModifier {
    const Annotation& annotation;
    double time = 0;
    bool isEditing = false;
    double distance = 0;

    AnnotationPresentationEffect effect() const;

    // Draws what `draw` paints, whose picture is centred in `content`, with
    // the effect. `spread` is how far the drawing reaches beyond `content`
    // (shadows), in the painter's units.
    void apply(QPainter& painter, const QRectF& content, double spread,
               const std::function<void(QPainter&)>& draw) const;
};

}  // namespace kestrova
