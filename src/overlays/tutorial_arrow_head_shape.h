#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace kestrova {

// The filled triangular head of a tutorial arrow: its tip at `point`, pointing
// along `angle` (radians, measured like atan2 in the drawing's space), with two
// barbs of length `size` reaching back from the tip 36 degrees to either side
// (72 degrees of opening). The head is placed by its point alone, whatever
// rectangle it is laid out in.
struct TutorialArrowHeadShape {
    QPointF point;
    double angle = 0;
    double size = 0;

    QPainterPath path(const QRectF& rect) const { return arrowHeadPath(point, angle, size); }

    // Tip, first barb (at angle − 36°), second barb (at angle + 36°), closed.
    static QPainterPath arrowHeadPath(QPointF tip, double angle, double length);
};

}  // namespace kestrova
