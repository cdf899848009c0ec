#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kestrova {

namespace platform {
class SystemColors;
}

// The horseshoe magnet of the timeline's snapping toggle: orange while
// snapping is on, the dimmed secondary text colour while it is off. Always
// 12 × 12 points, turned 45 degrees counter-clockwise so that its arch lies
// at the upper left and its poles at the lower right.
struct MagnetIcon {
    static constexpr QSizeF size{12, 12};

    bool isActive = false;

    // Draws the icon centred in `box` (it keeps its own size).
    void paint(QPainter& painter, const QRectF& box, const platform::SystemColors& colors) const;
};

}  // namespace kestrova
