#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kestrova::platform {

// The standard pointer images: the arrow, the text I-beam, the crosshair and
// the pointing hand.
enum class StandardCursor { arrow, iBeam, crosshair, pointingHand };

// Our own drawings of the standard pointers, the same on every desktop theme:
// black with a white edge (the hand white with a black edge). Each has an
// image size in points and a hot spot, the point that lands on the pointer
// position, in points from the image's top-left corner: the arrow's tip, the
// I-beam's centre, the crosshair's centre, the pointing fingertip. Safe on any
// thread.
class StandardCursors {
public:
    static QSizeF size(StandardCursor cursor);
    static QPointF hotSpot(StandardCursor cursor);

    // Draws the image stretched to `target`.
    static void draw(QPainter& painter, StandardCursor cursor, const QRectF& target);
    // The image `height` pixels high, its width in proportion (rounded up),
    // transparent around the pointer.
    static QImage image(StandardCursor cursor, double height);
};

}  // namespace kestrova::platform
