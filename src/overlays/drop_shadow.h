#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <functional>

class QPainter;
class QPainterPath;

namespace kestrova {

// A soft shadow cast by a shape or a picture onto what lies beneath it.
struct DropShadow {
    QColor color = Qt::black;
    double opacity = 0;  // 0...1, multiplies the colour's own alpha
    // Blur radius in device pixels: the shadow's edge fades over about this
    // distance to either side (a Gaussian of standard deviation radius / 2).
    // 0 casts a sharp shadow.
    double radius = 3;
    // Displacement of the shadow, in the coordinates the shape is given in
    // (so (0, -10) is downward in a y-up space and (0, 10) in a y-down one).
    QPointF offset;

    bool isVisible() const { return opacity > 0 && color.alpha() > 0; }
    bool operator==(const DropShadow&) const = default;
};

// A rendered shadow: premultiplied pixels in device space and the device
// position of their top-left corner. Null when nothing of it would show.
struct ShadowImage {
    QImage image;
    QPoint topLeft;

    bool isNull() const { return image.isNull(); }
};

// The shadow of `shape`, given in coordinates that `toDevice` maps to device
// pixels, rendered only as far as it reaches into `deviceClip` (the target's
// rectangle, or less).
ShadowImage renderPathShadow(const QPainterPath& shape, const QTransform& toDevice, const DropShadow& shadow,
                             const QRect& deviceClip);

// The shadow of a picture already in device pixels (its alpha is the shape),
// placed at `topLeft`; `toDevice` maps the shadow's offset (its translation
// is not used).
ShadowImage renderImageShadow(const QImage& picture, QPoint topLeft, const QTransform& toDevice,
                              const DropShadow& shadow, const QRect& deviceClip);

// Draws a rendered shadow at its device position, whatever the painter's
// transform, with the painter's opacity and clip.
void drawShadowImage(QPainter& painter, const ShadowImage& shadow);

// Renders and draws the shadow of `shape` in the painter's coordinates.
void drawPathShadow(QPainter& painter, const QPainterPath& shape, const DropShadow& shadow);

// Draws the shadow of an opaque continuous rounded rectangle, rendered once
// per size, radius, shadow and placement on the device and then composited
// (PictureCache); the part the rectangle covers is left out.
void drawRoundedRectShadow(QPainter& painter, const QRectF& rect, double radius, const DropShadow& shadow);

// Draws what `draw` paints within `bounds` (the painter's coordinates) as one
// group over the shadow its pixels cast: a shape of any outline, transparent
// parts included. The group is drawn into a picture of its own first, so
// prefer drawPathShadow where the outline is known.
void drawWithShadow(QPainter& painter, const QRectF& bounds, const DropShadow& shadow,
                    const std::function<void(QPainter&)>& draw);

}  // namespace kestrova
