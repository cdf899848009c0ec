/*
 * Paints the lens glass about a centre in three stages. The under stage (contact shadow, outer
 * glow) and the over stage (bloom, rim lines, glint) each go through the shared sprite cache. The
 * screen and multiply rim layers between them are painted directly on every call. The cached
 * stages draw about the origin and are keyed by the diameter and the colours they read, so
 * aquaTint, used only by paintBlends, is in neither key.
 */
#include "overlays/liquid_lens_chrome_view.h"

#include "overlays/paint_helpers.h"
#include "overlays/sprite_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

using namespace overlay_detail;

// Presets for the members; the magnifier view builds its chrome from these three.
QColor LiquidLensChromeView::lensGlowAccent() { return srgb(0.53, 0.86, 1.0); }
QColor LiquidLensChromeView::lensAquaTint() { return srgb(0.75, 0.95, 1.0); }
QColor LiquidLensChromeView::lensShadowColor() { return srgb(0.05, 0.10, 0.16); }

namespace {

QRectF square(QPointF centre, double side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

QPen rimPen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void strokeCircle(QPainter& painter, QPointF centre, double diameter, const QPen& pen) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

void fillEllipse(QPainter& painter, const QRectF& rect, const QBrush& brush) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(rect);
}

}  // namespace

void LiquidLensChromeView::paint(QPainter& painter, QPointF centre) const {
    // The negated comparison also returns for a NaN diameter, not only for zero or negative ones.
    if (!(diameter > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The layers that only cover are kept as pictures; the blending ones
    // depend on what lies beneath and are drawn each time.
    SpriteCache& cache = SpriteCache::shared();
    // The key holds glowAccent and shadowColor because paintBelowBlends reads no other colour;
    // changing either one, or the diameter, yields a different picture.
    cache.paint(painter, SpriteCache::key("lens-chrome-below", {glowAccent, shadowColor}, {diameter}), centre,
                0.75 * diameter + 3, [&](QPainter& p) { paintBelowBlends(p); });
    paintBlends(painter, centre);
    cache.paint(painter, SpriteCache::key("lens-chrome-above", {glowAccent}, {diameter}), centre, 0.6 * diameter + 2,
                [&](QPainter& p) { paintAboveBlends(p); });
    painter.restore();
}

void LiquidLensChromeView::paintBelowBlends(QPainter& painter) const {
    const double d = diameter;
    // The origin stands for the lens centre, so the cached picture does not depend on where the
    // lens is drawn.
    const QPointF c;
    // Contact shadow below the lens.
    const QRectF contact(c.x() - 0.43 * d, c.y() - 0.1 * d, 0.86 * d, 0.2 * d);
    // For d = 100, the shadow is an 86 × 20 ellipse blurred by radius 7 and moved 42 down, so it
    // sits near the lens's lower edge at 50.
    paintBlurred(painter, contact, std::max(0.07 * d, 1.0),
                 [&](QPainter& p) { fillEllipse(p, contact, faded(shadowColor, 0.08)); }, QPointF(0, 0.42 * d));

    // Outer glow ring.
    const double glowWidth = std::max(0.1 * d, 1.0);
    // The glow's width and blur have floors of 1 so tiny lenses still show a ring. The bounds grow
    // by glowWidth because the stroke straddles the circle by half that on each side.
    paintBlurred(painter, square(c, 1.02 * d + glowWidth), std::max(0.04 * d, 1.0),
                 [&](QPainter& p) { strokeCircle(p, c, 1.02 * d, rimPen(faded(glowAccent, 0.14), glowWidth)); },
                 QPointF(-0.04 * d, -0.02 * d));
}

void LiquidLensChromeView::paintBlends(QPainter& painter, QPointF c) const {
    const double d = diameter;
    // Inner rim light (screen) and rim shade (multiply).
    painter.save();
    // These layers depend on the pixels already under the painter, which is why they cannot be
    // cached as pictures.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    // The four stops fall at 0.3, 0.373, 0.447 and 0.52 d. The fill circle has radius 0.5 d, so
    // its edge lies just short of the full 10% white.
    fillEllipse(painter, square(c, d),
                evenRadialGradient(c, 0.3 * d, 0.52 * d,
                                   {Qt::transparent, Qt::transparent, faded(aquaTint, 0.05), faded(Qt::white, 0.1)}));
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // The shade starts later, with stops at 0.34, 0.40, 0.46 and 0.52 d, so it darkens only a thin
    // band at the rim.
    fillEllipse(painter, square(c, d),
                evenRadialGradient(c, 0.34 * d, 0.52 * d,
                                   {Qt::transparent, Qt::transparent, faded(Qt::black, 0.03), faded(Qt::black, 0.09)}));
    painter.restore();
}

void LiquidLensChromeView::paintAboveBlends(QPainter& painter) const {
    const double d = diameter;
    const QPointF c;
    // Specular bloom: a gradient from its frame's top-left corner, moved up
    // and left, then blurred.
    const QRectF bloom = square(c, 0.54 * d).translated(-0.16 * d, -0.2 * d);
    // The gradient is centred on the frame's top-left corner with radius 0.3 d, so the ellipse is
    // brightest toward its upper left.
    paintBlurred(painter, bloom, std::max(0.012 * d, 0.5), [&](QPainter& p) {
        fillEllipse(p, bloom,
                    evenRadialGradient(bloom.topLeft(), 0, std::max(0.3 * d, 1.0),
                                       {faded(Qt::white, 0.26), faded(Qt::white, 0.08), Qt::transparent}));
    });

    // Rim line and faint accent rim.
    strokeCircle(painter, c, 0.985 * d, rimPen(faded(Qt::white, 0.2), std::max(0.0045 * d, 0.4)));
    // This rim has no blur, unlike the accent rim below it.
    const double accentWidth = std::max(0.008 * d, 0.4);
    // The accent's blur radius has no floor. Below about 33 device pixels of diameter its sigma
    // drops under 0.1, and paintBlurred then draws it unblurred.
    paintBlurred(painter, square(c, 0.995 * d + accentWidth), 0.006 * d,
                 [&](QPainter& p) { strokeCircle(p, c, 0.995 * d, rimPen(faded(glowAccent, 0.06), accentWidth)); });

    // Glint: a small tilted ellipse fading from leading to trailing edge.
    const QPointF glintCentre = c + QPointF(-0.22 * d, -0.24 * d);
    // The glint is built at the origin and then turned 20 degrees counter-clockwise about
    // glintCentre.
    paintBlurred(painter, square(glintCentre, 0.24 * d), std::max(0.018 * d, 0.6), [&](QPainter& p) {
        p.translate(glintCentre);
        p.rotate(-20);
        const QRectF glint(-0.12 * d, -0.03 * d, 0.24 * d, 0.06 * d);
        fillEllipse(p, glint,
                    evenLinearGradient(glint.topLeft(), glint.topRight(),
                                       {faded(Qt::white, 0.14), faded(Qt::white, 0.04), Qt::transparent}));
    });
}

}  // namespace kestrova
