/*
 * Makes the head's path by starting at the bottom centre of `rect`, running to the top-left and
 * top-right corners and closing back, so the apex points down.
 */
#include "editor/timeline/playhead_triangle.h"

namespace kestrova {

QPainterPath PlayheadTriangle::path(const QRectF& rect) {
    QPainterPath triangle(QPointF(rect.center().x(), rect.bottom()));
    triangle.lineTo(rect.topLeft());
    triangle.lineTo(rect.topRight());
    triangle.closeSubpath();
    return triangle;
}

}  // namespace kestrova
