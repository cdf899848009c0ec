/*
 * Paints the glossy beacon arrow: a glow, a soft under-shadow, a body of gradients and gloss spots
 * cut to the arrow symbol, then rim and inner highlights. Everything goes into one offscreen
 * group, which casts a single drop shadow and is then composited. The body's gradients span
 * offeredSize rather than the arrow, so a large offered area leaves the arrow only part of their
 * sweep.
 */
#include "overlays/presentation_beacon_arrow_cursor_view.h"

#include "overlays/offscreen_layer.h"
#include "overlays/paint_helpers.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

using namespace overlay_detail;

namespace {

constexpr QStringView arrowSymbol = u"cursorarrow";

QRectF square(QPointF centre, double side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

void fillEllipse(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect);
}

}  // namespace

void PresentationBeaconArrowCursorView::paint(QPainter& painter, QPointF c, QSizeF offeredSize) const {
    const double h = targetHeight;
    // Written as !(h > 0) so that a NaN height draws nothing, as zero and negative heights do.
    if (!(h > 0)) return;
    painter.save();
    // The shift works on the hot spot's box, h * aspectRatio wide and h high; save and restore
    // keep it within this call.
    painter.translate(hotSpotShift(alignToHotSpot, hotSpot, h * aspectRatio, h));

    // Each blur and drop is at least 1, so a tiny arrow is still softened.
    const double shadowRadius = std::max(0.09 * h, 1.0);
    const double shadowDrop = std::max(0.06 * h, 1.0);
    const double glowRadius = std::max(0.12 * h, 1.0);
    // The margin is 1.5 times the larger blur plus the drop: at h = 40 it is 1.5 * 4.8 + 2.4 =
    // 9.6.
    OffscreenLayer group(painter, square(c, 1.2 * h), 1.5 * std::max(shadowRadius, glowRadius) + shadowDrop);
    QPainter& g = group.painter();

    // Glow behind the arrow, then its soft under-shadow.
    paintBlurred(g, square(c, 0.6 * h), glowRadius,
                 [&](QPainter& p) { fillEllipse(p, square(c, 0.6 * h), faded(glowAccent, 0.2)); },
                 QPointF(-0.1 * h, -0.16 * h));
    // Painted after the glow so the shadow lies over it, nudged slightly down and right.
    paintBlurred(g, square(c, 1.12 * h), std::max(0.012 * h, 0.8),
                 [&](QPainter& p) { paintSymbol(p, arrowSymbol, c, 1.12 * h, faded(shadowColor, 0.2)); },
                 QPointF(0.01 * h, 0.03 * h));

    // Body: gradients over the offered area and gloss spots, cut to the arrow.
    const double s = 1.02 * h;
    const QRectF body = square(c, s);
    {
        OffscreenLayer fill(g, body);
        QPainter& f = fill.painter();
        const QRectF area(c.x() - offeredSize.width() / 2, c.y() - offeredSize.height() / 2, offeredSize.width(),
                          offeredSize.height());
        f.fillRect(body, evenLinearGradient(area.topLeft(), area.bottomRight(),
                                            {faded(Qt::white, 0.76), faded(aquaTint, 0.54), srgb(0.58, 0.82, 1.0, 0.34)}));
        // The sheen's radial gradient centres on the offered area's top-left moved up-left by 0.14
        // s, and its fill is intersected with the body square.
        const QPointF sheenShift(-0.14 * s, -0.14 * s);
        f.fillRect(area.translated(sheenShift) & body,
                   evenRadialGradient(area.topLeft() + sheenShift, 0, std::max(0.7 * s, 1.0),
                                      {faded(Qt::white, 0.92), faded(Qt::white, 0.28), Qt::transparent}));
        const QPointF streakCentre = c + QPointF(-0.14 * s, -0.23 * s);
        paintBlurred(f, square(streakCentre, 0.44 * s), std::max(0.02 * s, 0.5), [&](QPainter& p) {
            p.translate(streakCentre);
            p.rotate(-24);
            fillEllipse(p, QRectF(-0.22 * s, -0.09 * s, 0.44 * s, 0.18 * s), faded(Qt::white, 0.42));
        });
        const QPointF glowSpot = c + QPointF(-0.01 * s, 0.09 * s);
        paintBlurred(f, square(glowSpot, 0.28 * s), std::max(0.028 * s, 0.6),
                     [&](QPainter& p) { fillEllipse(p, square(glowSpot, 0.28 * s), faded(glowAccent, 0.3)); });
        const QPointF lightSpot = c + QPointF(0.03 * s, 0.14 * s);
        paintBlurred(f, square(lightSpot, 0.14 * s), std::max(0.012 * s, 0.4),
                     [&](QPainter& p) { fillEllipse(p, square(lightSpot, 0.14 * s), faded(Qt::white, 0.18)); });
        // The mask is applied after every fill, so the gradients and spots are cut to the arrow
        // together, with the symbol drawn at the body square's size s.
        fill.maskWith([&](QPainter& mask) { paintSymbol(mask, arrowSymbol, c, s, Qt::white); });
        fill.drawOnto(g);
    }

    // Rim light and inner highlight.
    paintBlurred(g, square(c, 1.01 * h), std::max(0.005 * h, 0.4),
                 [&](QPainter& p) { paintSymbol(p, arrowSymbol, c, 1.01 * h, faded(Qt::white, 0.5)); });
    // A smaller, translucent copy set up and to the left reads as an inner highlight.
    paintSymbol(g, arrowSymbol, c + QPointF(-0.04 * h, -0.06 * h), 0.9 * h, faded(Qt::white, 0.2));

    // The group's shadow is drawn before the group itself so it lies beneath it; both go to the
    // original painter.
    group.drawShadow(painter, faded(shadowColor, 0.16), shadowRadius, QPointF(0, shadowDrop));
    group.drawOnto(painter);
    painter.restore();
}

}  // namespace kestrova
