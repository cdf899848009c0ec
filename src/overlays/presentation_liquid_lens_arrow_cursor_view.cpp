/*
 * Paints the glass arrow of the liquid lens. paint hands the work to the shared sprite cache,
 * keyed by the four colours, the height and the alignment flag, so paintAboutOrigin runs only when
 * no sprite exists for that key at the current scale. paintAboutOrigin draws the standard arrow
 * pointer's silhouette into a mask layer. That mask then casts a contact shadow, clips a body
 * layer of gradients and gloss, and casts two thin edge shadows, and a group shadow goes under it
 * all.
 */
#include "overlays/presentation_liquid_lens_arrow_cursor_view.h"

#include "overlays/liquid_lens_chrome_view.h"
#include "overlays/offscreen_layer.h"
#include "overlays/paint_helpers.h"
#include "overlays/sprite_cache.h"
#include "platform/style/standard_cursors.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

using namespace overlay_detail;
using platform::StandardCursor;
using platform::StandardCursors;

namespace {

void fillEllipse(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect);
}

}  // namespace

PresentationLiquidLensArrowCursorView PresentationLiquidLensArrowCursorView::lensArrow(double targetHeight,
                                                                                       bool alignToHotSpot) {
    return {targetHeight,
            alignToHotSpot,
            LiquidLensChromeView::lensShadowColor(),
            faded(Qt::white, 0.42),
            srgb(0.8, 0.95, 1.0, 0.3),
            srgb(0.46, 0.64, 0.78, 0.2)};
}

void PresentationLiquidLensArrowCursorView::paint(QPainter& painter, QPointF centre) const {
    // Also turns away a NaN height.
    if (!(targetHeight > 0)) return;
    SpriteCache::shared().paint(
        painter,
        SpriteCache::key("lens-arrow", {shadowColor, bodyTop, bodyMid, bodyBottom}, {targetHeight, double(alignToHotSpot)}),
        centre, 1.2 * targetHeight + 2, [&](QPainter& p) { paintAboutOrigin(p); });
}

void PresentationLiquidLensArrowCursorView::paintAboutOrigin(QPainter& painter) const {
    const double h = targetHeight;
    // The drawing is built about (0, 0) because the sprite cache moves to the centre itself.
    const QPointF c;
    const QSizeF image = StandardCursors::size(StandardCursor::arrow);
    const QPointF imageHotSpot = StandardCursors::hotSpot(StandardCursor::arrow);
    // s scales the standard cursor's image to height h: an image 32 high at h = 24 gives s = 0.75,
    // and w is its width times 0.75.
    const double s = h / image.height();
    const double w = image.width() * s;
    const QRectF box(c.x() - w / 2, c.y() - h / 2, w, h);

    painter.save();
    // With alignment, the box moves so the scaled hot spot, measured from the box's top-left at
    // (-w/2, -h/2), lands on the origin; the extra -0.06 h lifts the arrow either way.
    const QPointF align = alignToHotSpot ? QPointF(w / 2 - s * imageHotSpot.x(), h / 2 - s * imageHotSpot.y()) : QPointF();
    painter.translate(align + QPointF(0, -0.06 * h));

    const double shadowRadius = std::max(0.05 * h, 0.9);
    const double shadowDrop = std::max(0.04 * h, 0.7);
    // The margin is 1.5 times the larger of shadowRadius and the 0.034 h contact blur, plus 0.1 h.
    OffscreenLayer group(painter, box, 1.5 * std::max(shadowRadius, 0.034 * h) + 0.1 * h);
    QPainter& g = group.painter();

    // The pointer's silhouette, the mask of every layer.
    OffscreenLayer mask(g, box, 0.1 * h);
    StandardCursors::draw(mask.painter(), StandardCursor::arrow, box);

    // The contact shadow is cast from the silhouette before the body, so the body covers its part
    // under the pointer.
    mask.drawShadow(g, faded(Qt::black, 0.16), std::max(0.034 * h, 0.9), QPointF(0.03 * h, 0.078 * h));
    {
        OffscreenLayer body(g, box);
        QPainter& b = body.painter();
        b.fillRect(box, evenLinearGradient(box.topLeft(), box.bottomRight(), {bodyTop, bodyMid, bodyBottom}));
        // A second pass washes light to dark across the tint for shading.
        b.fillRect(box, evenLinearGradient(box.topLeft(), box.bottomRight(),
                                           {faded(Qt::white, 0.16), Qt::transparent, faded(Qt::black, 0.14)}));
        const QRectF sheen = box.translated(-0.1 * h, -0.14 * h);
        b.fillRect(sheen, evenRadialGradient(sheen.topLeft(), 0, std::max(0.7 * h, 1.0),
                                             {faded(Qt::white, 0.48), faded(Qt::white, 0.16), Qt::transparent}));
        const QRectF depth = box.translated(0.05 * h, 0.08 * h);
        b.fillRect(depth, evenRadialGradient(depth.bottomRight(), 0, std::max(0.62 * h, 1.0),
                                             {srgb(0.52, 0.74, 0.88, 0.18), faded(Qt::black, 0.08), Qt::transparent}));
        const QPointF glossCentre = c + QPointF(-0.1 * w, -0.18 * h);
        paintBlurred(b, QRectF(glossCentre - QPointF(0.38 * w, 0.38 * w), QSizeF(0.76 * w, 0.76 * w)),
                     std::max(0.012 * h, 0.4), [&](QPainter& p) {
                         p.translate(glossCentre);
                         p.rotate(-28);
                         fillEllipse(p, QRectF(-0.19 * w, -0.075 * h, 0.38 * w, 0.15 * h), faded(Qt::white, 0.36));
                     });
        const QRectF spot(c.x() + 0.02 * w - 0.1 * w, c.y() + 0.1 * h - 0.05 * h, 0.2 * w, 0.1 * h);
        paintBlurred(b, spot, std::max(0.01 * h, 0.3), [&](QPainter& p) { fillEllipse(p, spot, faded(Qt::white, 0.18)); });
        // Rim glow: a white wash cut to the arrow symbol.
        paintBlurred(b, box, std::max(0.0025 * h, 0.15), [&](QPainter& p) {
            OffscreenLayer rim(p, box);
            rim.painter().fillRect(box, faded(Qt::white, 0.26));
            // The rim is cut to the cursorarrow symbol rather than to the standard pointer's
            // silhouette.
            rim.maskWith([&](QPainter& mask) { paintSymbol(mask, u"cursorarrow", c, h, Qt::white); });
            rim.drawOnto(p);
        });
        // Cutting the whole body with the silhouette keeps the box-wide gradients inside the
        // pointer's shape.
        body.maskWith(mask);
        body.drawOnto(g);
    }
    // Two thin shadows of the silhouette over the body, a dark one down-right and a white one
    // up-left, give the edge a bevel.
    mask.drawShadow(g, srgb(0.05, 0.08, 0.12, 0.1), std::max(0.01 * h, 0.5), QPointF(0.012 * h, 0.022 * h));
    mask.drawShadow(g, faded(Qt::white, 0.3), std::max(0.006 * h, 0.35), QPointF(-0.01 * h, -0.016 * h));

    // The group's shadow uses the view's shadowColor and goes beneath the group on the original
    // painter.
    group.drawShadow(painter, faded(shadowColor, 0.12), shadowRadius, QPointF(0, shadowDrop));
    group.drawOnto(painter);
    painter.restore();
}

}  // namespace kestrova
