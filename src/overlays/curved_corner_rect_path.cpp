/*
 * Builds the magnet's open arch from fractions of `rect`, so the same shape scales with any
 * rectangle it is given.
 */
#include "overlays/curved_corner_rect_path.h"

namespace kestrova {

QPainterPath curvedCornerRectPath(const QRectF& rect) {
    const auto at = [&](double fx, double fy) {
        return QPointF(rect.x() + fx * rect.width(), rect.y() + fy * rect.height());
    };
    QPainterPath path;
    path.moveTo(at(0.29, 0.78));
    path.lineTo(at(0.29, 0.42));
    path.cubicTo(at(0.29, 0.17), at(0.71, 0.17), at(0.71, 0.42));
    path.lineTo(at(0.71, 0.78));
    return path;
}

}  // namespace kestrova
