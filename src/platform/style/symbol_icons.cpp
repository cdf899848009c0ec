/*
 * Draws named symbols from a catalog built once out of the six family tables. image renders the
 * drawing, or a dashed placeholder for an unknown name, white on a transparent square through
 * SymbolCanvas and then tints it; draw sizes that image to the painter's device pixels; icon hands
 * the name to a SymbolIconEngine.
 */
#include "platform/style/symbol_icons.h"

#include "platform/style/symbol_catalog.h"
#include "platform/style/symbol_icon_engine.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

namespace kestrova::platform {

namespace {

// The regular weight, in grid units, and the thinnest line we draw, in pixels.
constexpr double regularLineWidth = 1.9;
constexpr double thinnestLinePixels = 1.15;

// A weight's line width, in grid units.
double lineWidth(SymbolWeight weight) {
    constexpr std::array<double, 9> factors{0.4, 0.55, 0.75, 1.0, 1.12, 1.26, 1.42, 1.62, 1.85};
    // The weight's underlying value must lie from 0 to 8; factor 1.0 sits at index 3.
    return regularLineWidth * factors[size_t(weight)];
}

const std::unordered_map<std::string_view, symbols::Drawing>& catalog() {
    // Built once on first call; emplace keeps the first entry when two families list the same
    // name, so family order decides.
    static const auto table = [] {
        std::unordered_map<std::string_view, symbols::Drawing> map;
        for (auto family : {symbols::statusSymbols(), symbols::mediaSymbols(), symbols::arrowSymbols(),
                            symbols::shapeSymbols(), symbols::toolSymbols(), symbols::deviceSymbols()}) {
            for (const symbols::Entry& entry : family) map.emplace(entry.name, entry.draw);
        }
        return map;
    }();
    return table;
}

symbols::Drawing drawingFor(QStringView name) {
    const std::string key = name.toString().toStdString();
    const auto found = catalog().find(key);
    return found == catalog().end() ? nullptr : found->second;
}

void placeholder(SymbolCanvas& c) {
    QPainterPath square;
    square.addRoundedRect({3, 3, 18, 18}, 4, 4);
    c.dashed(square, 2, 2.5);
    c.circle({12, 12}, 1.6, true);
}

}  // namespace

bool SymbolIcons::contains(QStringView name) { return drawingFor(name) != nullptr; }

QStringList SymbolIcons::names() {
    QStringList list;
    for (const auto& [name, drawing] : catalog()) list.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    list.sort();
    return list;
}

QImage SymbolIcons::image(QStringView name, int pixels, const QColor& color, SymbolWeight weight) {
    // A size of zero or less is raised to one pixel.
    QImage layer(std::max(pixels, 1), std::max(pixels, 1), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    const double scale = layer.width() / SymbolCanvas::grid;
    painter.scale(scale, scale);
    // Lines never draw thinner than 1.15 pixels: at 12 pixels the scale is 0.5 and the floor 2.3
    // grid units, so a 1.9 line is raised to 2.3.
    SymbolCanvas canvas(painter, std::max(lineWidth(weight), thinnestLinePixels / scale));
    const symbols::Drawing drawing = drawingFor(name);
    (drawing ? drawing : placeholder)(canvas);
    painter.resetTransform();
    // SourceIn keeps each pixel's coverage and replaces its colour, so the white marks become
    // `color` at the mask's alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(layer.rect(), color);
    return layer;
}

void SymbolIcons::draw(QPainter& painter, QStringView name, const QRectF& box, const QColor& color,
                       SymbolWeight weight) {
    const double side = std::min(box.width(), box.height());
    if (!(side > 0)) return;
    const QTransform device = painter.deviceTransform();
    // The longer of the transform's two axis vectors gives pixels per unit even under rotation;
    // subtracting 0.01 stops float noise such as 24.0000001 from rounding up to 25.
    const double scale = std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    const int pixels = int(std::ceil(side * scale - 0.01));
    if (pixels <= 0) return;
    // The symbol stays square, centred in the box at its shorter side.
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, image(name, pixels, color, weight));
    painter.restore();
}

QIcon SymbolIcons::icon(const QString& name, const QColor& color, double disabledOpacity) {
    return QIcon(new SymbolIconEngine(name, color, disabledOpacity));
}

}  // namespace kestrova::platform
