/*
 * Small drawing helpers for the overlays: colour building, gradients with evenly spread stops,
 * symbols drawn in a centred square, hot-spot alignment, and blurred drawing. paintBlurred draws
 * directly when the blur would be negligible. Otherwise it renders into an OffscreenLayer with
 * room for the blur, blurs it and composites it back.
 */
#include "overlays/paint_helpers.h"

#include "overlays/offscreen_layer.h"
#include "platform/style/symbol_icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova::overlay_detail {
namespace {

template <class Gradient>
void setEvenStops(Gradient& gradient, double from, double to, std::initializer_list<QColor> colors) {
    const qsizetype count = qsizetype(colors.size());
    qsizetype index = 0;
    for (const QColor& color : colors) {
        // Stops sit at i / (n − 1) of the range. Three colours over 0.3 to 1 land at 0.3, 0.65 and
        // 1; a single colour sits at `from`.
        const double position = count > 1 ? double(index) / double(count - 1) : 0;
        gradient.setColorAt(from + position * (to - from), color);
        ++index;
    }
}

}  // namespace

QColor faded(QColor color, double opacity) {
    // The alpha is multiplied, not replaced: a 50% colour faded by 0.4 becomes 20%, and the clamp
    // keeps opacities above 1 from overflowing.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor srgb(double red, double green, double blue, double opacity) {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(std::clamp(opacity, 0.0, 1.0)));
}

QLinearGradient evenLinearGradient(QPointF from, QPointF to, std::initializer_list<QColor> colors) {
    QLinearGradient gradient(from, to);
    setEvenStops(gradient, 0, 1, colors);
    return gradient;
}

QRadialGradient evenRadialGradient(QPointF centre, double startRadius, double endRadius,
                                   std::initializer_list<QColor> colors) {
    // The floor on the end radius keeps the division below finite for a zero or negative end
    // radius.
    const double end = std::max(endRadius, 1e-6);
    QRadialGradient gradient(centre, end);
    const double start = std::clamp(startRadius / end, 0.0, 1.0);
    setEvenStops(gradient, start, 1, colors);
    // The first colour is repeated at the centre so it holds across the inner disc.
    if (start > 0 && colors.size() > 0) gradient.setColorAt(0, *colors.begin());
    return gradient;
}

void paintSymbol(QPainter& painter, QStringView name, QPointF centre, double pointSize, const QColor& color,
                 platform::SymbolWeight weight) {
    const QRectF box(centre.x() - pointSize / 2, centre.y() - pointSize / 2, pointSize, pointSize);
    platform::SymbolIcons::draw(painter, name, box, color, weight);
}

QPointF hotSpotShift(bool alignToHotSpot, QPointF hotSpot, double boxWidth, double boxHeight) {
    if (!alignToHotSpot) return {};
    // Hot spot (0.25, 0) on a 40 × 20 box gives (10, 10). The drawing moves right and down until
    // that point sits where the centre was.
    return {(0.5 - hotSpot.x()) * boxWidth, (0.5 - hotSpot.y()) * boxHeight};
}

void paintBlurred(QPainter& target, const QRectF& bounds, double radius, const std::function<void(QPainter&)>& draw,
                  QPointF offset) {
    // Below a tenth of a device pixel of sigma, gaussianBlur would change nothing, so the layer is
    // skipped and `draw` paints directly, shifted by `offset`.
    if (blurSigma(radius) * std::sqrt(std::abs(target.deviceTransform().determinant())) < 0.1) {
        target.save();
        target.translate(offset);
        draw(target);
        target.restore();
        return;
    }
    // A spread of 1.5 r is three sigma, which holds the visible fringe of the blur.
    OffscreenLayer layer(target, bounds.translated(offset), 1.5 * radius);
    layer.painter().translate(offset);
    draw(layer.painter());
    layer.blur(radius);
    layer.drawOnto(target);
}

}  // namespace kestrova::overlay_detail
