/*
 * Builds and paints the round grips drawn over annotations. circle() is the one disc that both
 * paint() and hit tests use, and paint() draws its shadow, fill and stroke in that order inside a
 * saved painter state. arrowHandles and spotlightHandle only choose the centres, sizes, colours
 * and shadows.
 */
#include "overlays/canvas_handle.h"

#include "platform/style/system_colors.h"
#include "project/named_colors.h"

#include <QPainter>

namespace kestrova {

namespace {

// Diameters in canvas points.
constexpr double kArrowHandleSize = 14;
constexpr double kSelectedSpotlightHandleSize = 14;
constexpr double kSpotlightHandleSize = 10;

// The end handles cast a slightly darker and wider shadow than the light handles.
const DropShadow kEndShadow{Qt::black, 0.3, 2, {0, 1}};
const DropShadow kLightShadow{Qt::black, 0.25, 1.5, {0, 1}};

}  // namespace

QPainterPath CanvasHandle::circle() const {
    QPainterPath path;
    path.addEllipse(centre, size / 2, size / 2);
    return path;
}

void CanvasHandle::paint(QPainter& painter) const {
    const QPainterPath disc = circle();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawPathShadow(painter, disc, shadow);
    painter.fillPath(disc, fill);
    painter.strokePath(disc, QPen(stroke, strokeWidth));
    painter.restore();
}

std::array<CanvasHandle, 3> arrowHandles(QPointF start, QPointF end, const QColor& arrowColor) {
    const QColor white = named_colors::white();
    // The middle handle swaps the colours of the ends, a white fill with an arrow-coloured stroke,
    // so it stands apart from them.
    return {CanvasHandle{start, kArrowHandleSize, arrowColor, white, 2, kEndShadow},
            CanvasHandle{end, kArrowHandleSize, arrowColor, white, 2, kEndShadow},
            CanvasHandle{(start + end) / 2, kArrowHandleSize, platform::withAlpha(white, 0.95), arrowColor, 2,
                         kLightShadow}};
}

// A selected spotlight handle is 14 points and yellow; an unselected one is 10 points of
// translucent white with a half-black stroke.
CanvasHandle spotlightHandle(QPointF centre, bool selected) {
    if (selected) {
        return {centre, kSelectedSpotlightHandleSize, named_colors::yellow(), named_colors::white(), 1.5, kLightShadow};
    }
    return {centre, kSpotlightHandleSize, platform::withAlpha(named_colors::white(), 0.85),
            platform::withAlpha(named_colors::black(), 0.5), 1.5, kLightShadow};
}

}  // namespace kestrova
