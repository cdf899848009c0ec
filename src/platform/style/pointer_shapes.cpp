/*
 * Builds pointer outlines from plain path geometry: the arrow as one closed polygon, the hand as
 * overlapping round-capped capsules around a rounded-rectangle palm.
 */
#include "platform/style/pointer_shapes.h"

#include <QPainterPathStroker>
#include <QPolygonF>

namespace kestrova::platform::shapes {

namespace {

// Stroking one segment with round caps gives a bar whose ends reach width/2 past from and to; the
// index finger, from y 2.1 to 11 at width 4.2, reaches up to y 0, the fingertip.
QPainterPath capsule(QPointF from, QPointF to, double width) {
    QPainterPath line(from);
    line.lineTo(to);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(line);
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

QPainterPath arrowPointer() {
    QPainterPath path;
    path.addPolygon(QPolygonF{{0, 0}, {0, 17}, {4.1, 13.2}, {6.9, 19.6}, {9.4, 18.5}, {6.7, 12.3}, {12.2, 12.3}});
    path.closeSubpath();
    return path;
}

std::vector<QPainterPath> pointingHand() {
    return {
        capsule({0, 2.1}, {0, 11}, 4.2),               // index finger
        roundedRect({-2.1, 8.2, 14, 12.8}, 4.5),      // palm
        capsule({3.4, 9}, {3.4, 12}, 3.6),             // folded fingers
        capsule({6.9, 9.6}, {6.9, 12}, 3.6),
        capsule({10.1, 10.6}, {10.1, 13}, 3.4),
        capsule({-1.2, 15}, {-4.6, 11.6}, 4),          // thumb
    };
}

}  // namespace kestrova::platform::shapes
