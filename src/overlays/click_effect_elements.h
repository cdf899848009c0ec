#pragma once

#include "overlays/cursor_render_config.h"

#include <QPointF>

#include <optional>
#include <vector>

class QPainter;

namespace kestrova {

// One disc (filled circle) or ring (stroked circle) of a click effect.
struct ClickEffectElement {
    enum class Shape { disc, ring };

    Shape shape = Shape::disc;
    QPointF offset;        // of its centre from the click position
    double diameter = 0;
    double lineWidth = 0;  // rings only; the stroke is centred on the circle
    double opacity = 0;    // multiplies the ring colour's opacity
};

// How long a click's effect plays, in seconds.
constexpr double clickEffectDuration = 0.5;

// The progress 0 <= p < 1 of the effect of a click at `clickTime`, seen at
// `currentTime`; nothing once the effect has ended, and nothing for a click
// later than the frame (its effect has not begun).
std::optional<double> clickEffectProgress(double clickTime, double currentTime);

// The elements of `effect` at progress `p` for the size factor `size`, back
// to front.
std::vector<ClickEffectElement> clickEffectElements(CursorClickEffect effect, double p, double size);

// Draws `elements` about `clickPosition` in `ringColor`, back to front.
void paintClickEffectElements(QPainter& painter, const std::vector<ClickEffectElement>& elements,
                              QPointF clickPosition, const QColor& ringColor);

// Draws the elements centred on `clickPosition` in `ringColor`.
void paintClickEffect(QPainter& painter, CursorClickEffect effect, QPointF clickPosition, double p,
                      double size, const QColor& ringColor);

}  // namespace kestrova
