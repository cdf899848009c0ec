/*
 * Builds a closed triangle with its tip at `tip` and two barbs, each `length` long, reaching back
 * from the tip at `angle` − 36° and `angle` + 36°.
 */
#include "overlays/tutorial_arrow_head_shape.h"

#include <cmath>
#include <numbers>

namespace kestrova {

QPainterPath TutorialArrowHeadShape::arrowHeadPath(QPointF tip, double angle, double length) {
    constexpr double halfOpening = std::numbers::pi / 5;
    const auto barb = [&](double direction) {
        // A barb point lies `length` behind the tip along `direction`.
        return QPointF(tip.x() - length * std::cos(direction), tip.y() - length * std::sin(direction));
    };
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(barb(angle - halfOpening));
    path.lineTo(barb(angle + halfOpening));
    path.closeSubpath();
    return path;
}

}  // namespace kestrova
