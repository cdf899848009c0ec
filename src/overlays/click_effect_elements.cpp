/*
 * Turns a click effect and its progress into a back-to-front list of discs and rings, then paints
 * that list. clickEffectProgress maps the time since the click to p in [0, 1). clickEffectElements
 * makes each size, line width and opacity a function of p multiplied by the size factor s.
 * paintClickEffectElements draws every element about the click position, multiplying the colour's
 * alpha by the element's opacity. The cursor overlay measures its painted area from the same list.
 */
#include "overlays/click_effect_elements.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

using Shape = ClickEffectElement::Shape;

ClickEffectElement disc(double diameter, double opacity, QPointF offset = {}) {
    return {Shape::disc, offset, diameter, 0, opacity};
}

ClickEffectElement ring(double diameter, double lineWidth, double opacity) {
    return {Shape::ring, {}, diameter, lineWidth, opacity};
}

void appendBurstDots(std::vector<ClickEffectElement>& elements, double p, double s) {
    // The dots travel out from 20·s to 54·s while shrinking from 14·s to 8·s and fading, set 45
    // degrees apart.
    const double radius = (20 + 34 * p) * s;
    for (int i = 0; i < 8; ++i) {
        // y grows downward, so a growing angle turns clockwise on screen.
        const double angle = i * std::numbers::pi / 4;
        elements.push_back(disc((8 + 6 * (1 - p)) * s, 1 - p,
                                QPointF(radius * std::cos(angle), radius * std::sin(angle))));
    }
}

void appendEchoRings(std::vector<ClickEffectElement>& elements, double p, double s) {
    for (int i = 0; i < 3; ++i) {
        // Each ring starts 0.16 of the effect after the previous one and shows
        // its start state until then.
        const double q = p - 0.16 * i;
        // A ring whose start is still ahead holds its start state. At p = 0.1 the third ring has q
        // = −0.22, so it is 92·s across at opacity 0.44.
        const double fade = q < 0 ? 1 : std::max(1 - q, 0.0);
        const double grown = q < 0 ? 0 : q;
        // The line width never drops below 1.5, and that floor is not scaled by s.
        elements.push_back(ring((40 + 124 * grown + 26 * i) * s, std::max(4 * s * (1 - 0.45 * grown), 1.5),
                                (0.8 - 0.18 * i) * fade));
    }
}

}  // namespace

std::optional<double> clickEffectProgress(double clickTime, double currentTime) {
    // The 0.5 s duration maps to p = 2 × the elapsed time: a click at 3.0 s seen at 3.2 s gives
    // 0.4, and seen at 3.5 s gives 1, which is already over. Written as a negated test, so a NaN
    // time also gives nothing.
    const double p = 2 * (currentTime - clickTime);
    if (!(p >= 0 && p < 1)) return std::nullopt;
    return p;
}

std::vector<ClickEffectElement> clickEffectElements(CursorClickEffect effect, double p, double s) {
    std::vector<ClickEffectElement> elements;
    switch (effect) {
    // Gives an empty list, so nothing is drawn and nothing is added to the bounds.
    case CursorClickEffect::none:
        break;
    case CursorClickEffect::ring:
        elements.push_back(ring(50 * s, 4 * s, 1 - p));
        break;
    case CursorClickEffect::ripple:
        elements.push_back(ring((20 + 60 * p) * s, 4 * s * (1 - 0.5 * p), 1 - p));
        break;
    case CursorClickEffect::target:
        // A thick inner ring with a thin outer ring that grows faster and fades to 0.85 of the
        // inner ring's opacity.
        elements.push_back(ring((52 + 10 * p) * s, 10 * s, 1 - p));
        elements.push_back(ring((88 + 24 * p) * s, 1.5 * s, 0.85 * (1 - p)));
        break;
    case CursorClickEffect::pulse:
        elements.push_back(disc((56 + 84 * p) * s, 0.24 * (1 - p)));
        elements.push_back(ring((44 + 100 * p) * s, 5 * s, 1 - p));
        break;
    case CursorClickEffect::burst:
        elements.push_back(disc(28 * s, 0.35 * (1 - p)));
        appendBurstDots(elements, p, s);
        break;
    case CursorClickEffect::echo:
        appendEchoRings(elements, p, s);
        break;
    case CursorClickEffect::flash:
        elements.push_back(disc(80 * s, 0.6 * (1 - p)));
        break;
    }
    return elements;
}

void paintClickEffect(QPainter& painter, CursorClickEffect effect, QPointF clickPosition, double p,
                      double size, const QColor& ringColor) {
    paintClickEffectElements(painter, clickEffectElements(effect, p, size), clickPosition, ringColor);
}

void paintClickEffectElements(QPainter& painter, const std::vector<ClickEffectElement>& elements,
                              QPointF clickPosition, const QColor& ringColor) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ClickEffectElement& element : elements) {
        QColor color = ringColor;
        // The colour's own alpha times the element's opacity, kept within 0 to 1.
        color.setAlphaF(float(std::clamp(ringColor.alphaF() * element.opacity, 0.0, 1.0)));
        const QPointF centre = clickPosition + element.offset;
        const double radius = element.diameter / 2;
        if (element.shape == Shape::disc) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            QPen pen(color, element.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
        }
        // Discs and rings share this call and differ only in pen and brush. A ring's stroke is
        // centred on the circle, so it reaches lineWidth / 2 beyond the radius.
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

}  // namespace kestrova
