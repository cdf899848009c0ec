#pragma once

#include "platform/style/symbol_icons.h"

#include <QColor>
#include <QLinearGradient>
#include <QRadialGradient>

#include <QStringView>

#include <functional>
#include <initializer_list>

class QPainter;
class QRectF;

namespace kestrova::overlay_detail {

// Small drawing vocabulary of the presentation cursors.

// `color` with its opacity multiplied by `opacity`.
QColor faded(QColor color, double opacity);

// An opaque colour from sRGB components 0...1.
QColor srgb(double red, double green, double blue, double opacity = 1);

// A gradient from `from` to `to` whose colours are evenly spaced.
QLinearGradient evenLinearGradient(QPointF from, QPointF to, std::initializer_list<QColor> colors);

// A radial gradient about `centre` whose evenly spaced colours run from
// `startRadius` to `endRadius`; inside the start radius the first colour
// holds, beyond the end radius the last.
QRadialGradient evenRadialGradient(QPointF centre, double startRadius, double endRadius,
                                   std::initializer_list<QColor> colors);

// Draws the named symbol in a square of side `pointSize` centred on `centre`.
void paintSymbol(QPainter& painter, QStringView name, QPointF centre, double pointSize, const QColor& color,
                 platform::SymbolWeight weight = platform::SymbolWeight::regular);

// How far a drawing centred on a point moves so that its hot spot, given as
// fractions of a `boxWidth` x `boxHeight` box from its top-left corner, lands
// on that point instead; nothing when not aligned.
QPointF hotSpotShift(bool alignToHotSpot, QPointF hotSpot, double boxWidth, double boxHeight);

// Draws what `draw` paints (within `bounds`, logical units) blurred by
// `radius` and then moved by `offset`. A blur radius r fades an edge over
// about r to either side (a Gaussian of standard deviation r / 2).
void paintBlurred(QPainter& target, const QRectF& bounds, double radius, const std::function<void(QPainter&)>& draw,
                  QPointF offset = {});

}  // namespace kestrova::overlay_detail
