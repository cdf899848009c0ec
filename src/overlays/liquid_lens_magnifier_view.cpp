/*
 * Paints the magnifier into an offscreen layer over the lens square. First the source content is
 * drawn, scaled so that focusPoint lands at the centre. The glass chrome and the lens arrow are
 * drawn over it. The whole layer is then masked to the lens circle and composited onto the
 * painter.
 */
#include "overlays/liquid_lens_magnifier_view.h"

#include "overlays/liquid_lens_chrome_view.h"
#include "overlays/offscreen_layer.h"
#include "overlays/presentation_liquid_lens_arrow_cursor_view.h"

#include <QPainter>

namespace kestrova {

using overlay_detail::OffscreenLayer;

void LiquidLensMagnifierView::paint(QPainter& painter, QPointF centre) const {
    const double d = diameter;
    if (!(d > 0)) return;
    const QRectF lens(centre.x() - d / 2, centre.y() - d / 2, d, d);
    OffscreenLayer layer(painter, lens);
    QPainter& p = layer.painter();
    if (sourceContent) {
        p.save();
        // With d = 100, magnification 2 and focus (30, 40), the shift is (50 − 60, 50 − 80).
        // Content point (30, 40) scales to (60, 80), giving top-left + (50, 50), the lens centre.
        p.translate(lens.topLeft() + QPointF(d / 2 - magnification * focusPoint.x(), d / 2 - magnification * focusPoint.y()));
        p.scale(magnification, magnification);
        // The clip is set after the scale, so it is in content units and trims the content to
        // frameSize.
        p.setClipRect(QRectF(QPointF(0, 0), frameSize), Qt::IntersectClip);
        sourceContent(p);
        p.restore();
    }
    const LiquidLensChromeView chrome{d, LiquidLensChromeView::lensGlowAccent(), LiquidLensChromeView::lensAquaTint(),
                                      LiquidLensChromeView::lensShadowColor()};
    chrome.paint(p, centre);
    PresentationLiquidLensArrowCursorView::lensArrow(0.38 * d, true).paint(p, centre);

    layer.maskWith([&](QPainter& mask) {
        mask.setPen(Qt::NoPen);
        mask.setBrush(Qt::black);
        mask.drawEllipse(lens);
    });
    layer.drawOnto(painter);
}

}  // namespace kestrova
