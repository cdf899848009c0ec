/*
 * Paints the liquid-lens pointer: the lens chrome in its standard colours at diameter 1.26 h, with
 * the glass arrow at 0.46 of that diameter centred inside. Both are gathered into one layer that
 * casts a single soft shadow.
 */
#include "overlays/presentation_liquid_lens_cursor_view.h"

#include "overlays/liquid_lens_chrome_view.h"
#include "overlays/offscreen_layer.h"
#include "overlays/paint_helpers.h"
#include "overlays/presentation_liquid_lens_arrow_cursor_view.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

using namespace overlay_detail;

void PresentationLiquidLensCursorView::paint(QPainter& painter, QPointF centre) const {
    const double d = lensDiameter();
    if (!(d > 0)) return;
    painter.save();
    // Only this outer view aligns to the hot spot; the inner arrow is given false so it is not
    // shifted a second time.
    painter.translate(hotSpotShift(alignToHotSpot, hotSpot, targetHeight * aspectRatio, targetHeight));
    const double shadowRadius = std::max(0.08 * d, 1.0);
    const double shadowDrop = std::max(0.05 * d, 1.0);
    // The chrome reaches to its contact shadow below and its glow around.
    const QRectF extent(centre.x() - 0.6 * d, centre.y() - 0.6 * d, 1.2 * d, 1.3 * d);
    OffscreenLayer group(painter, extent, 1.5 * shadowRadius + shadowDrop);
    const LiquidLensChromeView chrome{d, LiquidLensChromeView::lensGlowAccent(), LiquidLensChromeView::lensAquaTint(),
                                      LiquidLensChromeView::lensShadowColor()};
    chrome.paint(group.painter(), centre);
    PresentationLiquidLensArrowCursorView::lensArrow(arrowHeight(), false).paint(group.painter(), centre);
    group.drawShadow(painter, faded(shadowColor, 0.1), shadowRadius, QPointF(0, shadowDrop));
    group.drawOnto(painter);
    painter.restore();
}

}  // namespace kestrova
