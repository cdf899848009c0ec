/*
 * Paints the pointing hand: a black symbol at the outline size with a white one at h over it, both
 * in one offscreen layer. That layer's drop shadow is drawn beneath it on the target painter.
 */
#include "overlays/presentation_hand_cursor_view.h"

#include "overlays/offscreen_layer.h"
#include "overlays/paint_helpers.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

using namespace overlay_detail;

namespace {
constexpr QStringView handSymbol = u"hand.point.up.left.fill";
}

void PresentationHandCursorView::paint(QPainter& painter, QPointF centre) const {
    const double h = targetHeight;
    if (!(h > 0)) return;
    painter.save();
    painter.translate(hotSpotShift(alignToHotSpot, hotSpot, h, h));
    // A negative outlineScale becomes zero; the layer's square takes the larger of h and the
    // outline, so an outline scale above 1 widens it.
    const double outline = h * std::max(outlineScale, 0.0);
    const double extent = std::max(h, outline);
    const double shadowRadius = std::max(0.08 * h, 1.0);
    const double shadowDrop = std::max(0.06 * h, 1.0);
    OffscreenLayer layer(painter, QRectF(centre.x() - extent / 2, centre.y() - extent / 2, extent, extent),
                         1.5 * shadowRadius + shadowDrop);
    paintSymbol(layer.painter(), handSymbol, centre, outline, Qt::black);
    paintSymbol(layer.painter(), handSymbol, centre, h, Qt::white);
    layer.drawShadow(painter, faded(Qt::black, 0.22), shadowRadius, QPointF(0, shadowDrop));
    layer.drawOnto(painter);
    painter.restore();
}

}  // namespace kestrova
