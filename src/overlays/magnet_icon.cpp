/*
 * Draws the snapping magnet. The painter is moved to the box centre, turned 45 degrees
 * counter-clockwise, and shifted so the icon's 12 × 12 frame has its origin at the top-left. The
 * arch is stroked along a curved-corner path of that frame, and two pole tips are filled and
 * outlined in the same units. Active icons use orange lines with white poles; inactive ones use
 * the secondary label colour, with poles at 65% opacity.
 */
#include "overlays/magnet_icon.h"

#include "overlays/continuous_rounded_rect.h"
#include "overlays/curved_corner_rect_path.h"
#include "platform/style/system_colors.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double barWidth = 1.8;
constexpr double poleOutlineWidth = 0.7;
constexpr QSizeF poleSize(2.8, 1.9);
// Just below the arch's legs, in the unturned 12 × 12 icon.
constexpr QPointF poleCentres[] = {{3.4, 10.4}, {8.6, 10.4}};

// A pole tip: continuous corners of 0.28 × its shorter side.
QPainterPath magnetPolePath(const QRectF& rect) {
    // For the 2.8 × 1.9 poles, the shorter side is 1.9, so the corner radius is about 0.53.
    return continuousRoundedRectPath(rect, 0.28 * std::min(rect.width(), rect.height()));
}

}  // namespace

void MagnetIcon::paint(QPainter& painter, const QRectF& box, const platform::SystemColors& colors) const {
    const QColor line = isActive ? colors.orange() : colors.secondaryLabel();
    const QColor poleFill = isActive ? QColor(Qt::white) : platform::withOpacity(colors.secondaryLabel(), 0.65);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = box.center();
    painter.translate(centre);
    painter.rotate(-45);
    // This translation comes after the rotation, so it moves along the turned axes; that places
    // the icon's centre, not its corner, on the box centre.
    painter.translate(-size.width() / 2, -size.height() / 2);

    QPen bar(line, barWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    bar.setMiterLimit(10);
    painter.strokePath(curvedCornerRectPath(QRectF(QPointF(), size)), bar);
    const QPen outline(line, poleOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (const QPointF& poleCentre : poleCentres) {
        const QPainterPath pole = magnetPolePath(
            QRectF(poleCentre.x() - poleSize.width() / 2, poleCentre.y() - poleSize.height() / 2, poleSize.width(),
                   poleSize.height()));
        painter.fillPath(pole, poleFill);
        // The fill comes before the stroke so the outline stays on top.
        painter.strokePath(pole, outline);
    }
    painter.restore();
}

}  // namespace kestrova
