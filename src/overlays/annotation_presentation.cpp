#include "overlays/annotation_presentation.h"

#include "overlays/offscreen_layer.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// A camera overlay fades in over this long after its start and out over this
// long after its end.
constexpr double kCameraFade = 0.18;
// How far a popping annotation starts below its place, whatever the distance.
constexpr double kPopDrop = 4;

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double smoothstep(double x) { return x * x * (3 - 2 * x); }

}  // namespace

double annotationFadeOpacity(const Annotation& annotation, double t) {
    if (annotation.type != AnnotationType::camera) return 1;
    if (t < annotation.startTime) return 0;
    const double fadeIn = smoothstep(clamp01((t - annotation.startTime) / kCameraFade));
    if (t <= annotation.endTime) return clamp01(fadeIn);
    const double fadeOut = smoothstep(clamp01((t - annotation.endTime) / kCameraFade));
    return clamp01(fadeIn * (1 - fadeOut));
}

Annotation annotationKeyframeState(Annotation annotation, double t) {
    const double held = std::max(annotation.startTime, std::min(t, annotation.endTime));
    if (annotation.type == AnnotationType::camera && !annotation.cameraKeyframes.empty()) {
        if (const auto value = annotation.interpolatedCameraKeyframe(held)) {
            annotation.position = value->position;
            annotation.overlaySize = value->size;
        }
    } else if (annotation.type == AnnotationType::spotlight && !annotation.spotlightKeyframes.empty()) {
        if (const auto value = annotation.interpolatedSpotlightKeyframe(held)) {
            annotation.spotlightRadius = value->radius;
            annotation.spotlightDimming = value->dimming;
        }
    }
    return annotation;
}

AnnotationPresentationEffect presentationEffect(const Annotation& annotation, double t, double distance) {
    if (annotation.animationStyle == AnnotationAnimationStyle::none || annotation.type == AnnotationType::camera)
        return {};
    const double p = annotation.presentationProgress(t);
    if (annotation.type == AnnotationType::spotlight) return {p, 1, 0, 0};
    switch (annotation.animationStyle) {
    case AnnotationAnimationStyle::none: break;
    case AnnotationAnimationStyle::fade: return {p, 1, 0, 0};
    case AnnotationAnimationStyle::pop: return {p, 0.92 + 0.08 * p, 0, kPopDrop * (1 - p)};
    case AnnotationAnimationStyle::rise: return {p, 1, 0, distance * (1 - p)};
    case AnnotationAnimationStyle::slideLeft: return {p, 1, distance * (1 - p), 0};
    }
    return {};
}

AnnotationPresentationEffect AnnotationPresentationModifier::effect() const {
    if (isEditing) return {};
    return presentationEffect(annotation, time, distance);
}

void AnnotationPresentationModifier::apply(QPainter& painter, const QRectF& content, double spread,
                                           const std::function<void(QPainter&)>& draw) const {
    const AnnotationPresentationEffect e = effect();
    if (e.opacity <= 0) return;
    painter.save();
    // Innermost first: the opacity, the scale about the picture's centre,
    // then the shift, which the scale does not reach.
    const QPointF centre = content.center();
    painter.translate(e.offsetX, e.offsetY);
    painter.translate(centre);
    painter.scale(e.scale, e.scale);
    painter.translate(-centre);
    if (e.opacity >= 1) {
        draw(painter);
    } else {
        // One group at the opacity, so overlapping parts do not show through
        // one another.
        overlay_detail::OffscreenLayer layer(painter, content, spread);
        draw(layer.painter());
        layer.drawOnto(painter, e.opacity);
    }
    painter.restore();
}

}  // namespace kestrova
