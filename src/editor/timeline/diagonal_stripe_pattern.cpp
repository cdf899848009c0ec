/*
 * Fills a rectangle with turned stripes by tiling a small image that holds one period: a single
 * stripe at its left edge over the background. Tiles are cached in a function-local static hash,
 * keyed by both colours, the stripe width and the spacing, so repeated paints with the same look
 * reuse one image. paint() scales the tile back to points and turns it about the area's centre
 * through the brush transform. paintTrimmedAreaStripes chooses a fixed look and which end of the
 * row to cover.
 */
#include "editor/timeline/diagonal_stripe_pattern.h"

#include "platform/style/system_colors.h"

#include <QBrush>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Tile pixels per point: enough for crisp stripe edges on any screen.
constexpr double tileDensity = 4;
// Every row of the tile is the same, so the height only has to repeat; 4 pixels is one point at
// tileDensity 4.
constexpr int tileHeight = 4;

double stepOf(const DiagonalStripePattern& pattern) {
    // The floor of 1 keeps the tile width positive and the divisions by step nonzero when both
    // lengths are 0 or negative.
    return std::max(pattern.stripeWidth + pattern.stripeSpacing, 1.0);
}

// One period of the unturned pattern: the background with one stripe at its
// left edge, `tileDensity` pixels per point.
const QImage& stripeTile(const DiagonalStripePattern& pattern) {
    static QHash<QString, QImage> tiles;
    // The angle is not part of the key because the turn is applied by the brush transform, not
    // baked into the tile.
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(pattern.stripeColor.rgba64())
                            .arg(pattern.backgroundColor.rgba64())
                            .arg(pattern.stripeWidth)
                            .arg(pattern.stripeSpacing);
    auto found = tiles.find(key);
    if (found != tiles.end()) return *found;
    const double step = stepOf(pattern);
    // With the defaults, 8 + 7 = 15 pt gives 15 x 4 = 60 pixels.
    const int width = std::max(1, int(std::lround(step * tileDensity)));
    QImage tile(width, tileHeight, QImage::Format_ARGB32_Premultiplied);
    tile.fill(pattern.backgroundColor);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stripe's share of the tile: 8 / 15 x 60 = 32 pixels, with the width clamped to [0, step]
    // first.
    const double stripe = std::clamp(pattern.stripeWidth, 0.0, step) / step * width;
    painter.fillRect(QRectF(0, 0, stripe, tileHeight), pattern.stripeColor);
    painter.end();
    return *tiles.insert(key, tile);
}

}  // namespace

void DiagonalStripePattern::paint(QPainter& painter, const QRectF& area) const {
    if (area.isEmpty()) return;
    const QImage& tile = stripeTile(*this);
    const double step = stepOf(*this);
    const double diagonal = std::hypot(area.width(), area.height());
    const QPointF centre = area.center();
    QTransform placement;
    placement.translate(centre.x(), centre.y());
    placement.rotate(angle);
    placement.translate(-centre.x(), -centre.y());
    // Sets the stripes' phase following the header's formula; because the brush repeats, the whole
    // turned area is still covered.
    placement.translate(area.left() - 2 * diagonal, area.top());
    // Maps one tile back to one step in points; with the defaults that is 15 / 60 = 0.25 across
    // and 1/4 down.
    placement.scale(step / tile.width(), 1.0 / tileDensity);
    QBrush brush(tile);
    brush.setTransform(placement);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(area, brush);
    painter.restore();
}

void paintTrimmedAreaStripes(QPainter& painter, const QRectF& row, double width, TrimHandleSelection end,
                             const platform::SystemColors& colors) {
    // Clamped to [0, row width]; for example, a width of 500 in a 300-wide row stripes the whole
    // row.
    const double stripes = std::min(std::max(width, 0.0), row.width());
    if (stripes <= 0) return;
    const DiagonalStripePattern pattern{platform::withOpacity(colors.label(), 0.09),
                                        platform::withOpacity(colors.label(), 0.045), 8, 7, 45};
    // The head's stripes start at the row's left edge; the tail's end at its right edge.
    const double left = end == TrimHandleSelection::head ? row.left() : row.right() - stripes;
    pattern.paint(painter, QRectF(left, row.top(), stripes, row.height()));
}

}  // namespace kestrova
