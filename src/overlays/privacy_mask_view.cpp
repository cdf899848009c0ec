#include "overlays/privacy_mask_view.h"

#include "overlays/continuous_rounded_rect.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr double kMinimumTile = 6;
// Each tile reaches this far into its right and lower neighbours, so that no
// seam shows between them.
constexpr double kTileOverlap = 0.5;

struct TileColors {
    QColor dark;
    QColor light;
};

TileColors tileColors(PrivacyMaskStyle style) {
    if (style == PrivacyMaskStyle::mosaic) return {QColor::fromRgbF(0, 0, 0, 0.22), QColor::fromRgbF(1, 1, 1, 0.16)};
    return {QColor::fromRgbF(0, 0, 0, 0.055), QColor::fromRgbF(1, 1, 1, 0.055)};
}

// The tiles along a side of `length`: at least one; bounded so that the
// count stays a number however long the side (only visible ones are visited).
qint64 tileCount(double length, double tile) { return qint64(std::clamp(std::ceil(length / tile), 1.0, 1e12)); }

// The tile of `count` along a side that holds `position`.
qint64 tileIndex(double position, double tile, qint64 count) {
    return qint64(std::clamp(std::floor(position / tile), 0.0, double(count - 1)));
}

// The painter's visible area in its own coordinates: the clip when there is
// one, else the whole device.
QRectF visibleArea(const QPainter& painter) {
    const QTransform toDevice = painter.deviceTransform();
    QRectF device;
    if (const QPaintDevice* target = painter.device()) device = QRectF(0, 0, target->width(), target->height());
    QRectF visible = toDevice.inverted().mapRect(device);
    if (painter.hasClipping()) visible &= painter.clipBoundingRect();
    return visible;
}

}  // namespace

double PrivacyMaskView::tileSize() const {
    return std::isnan(blockSize) ? kMinimumTile : std::max(blockSize, kMinimumTile);
}

int PrivacyMaskView::tileShade(qint64 row, qint64 column) { return int((37 * row + 19 * column) % 100); }

PrivacyMaskTile PrivacyMaskView::tileFill(int shade) const {
    switch (style) {
    case PrivacyMaskStyle::mosaic:
        if (shade <= 45) return PrivacyMaskTile::dark;
        if (shade >= 77) return PrivacyMaskTile::light;
        return PrivacyMaskTile::untouched;
    case PrivacyMaskStyle::soft:
        if (shade <= 25) return PrivacyMaskTile::light;
        if (shade >= 87) return PrivacyMaskTile::dark;
        return PrivacyMaskTile::untouched;
    case PrivacyMaskStyle::solid:
    case PrivacyMaskStyle::image: break;
    }
    return PrivacyMaskTile::untouched;
}

void PrivacyMaskView::drawMask(QPainter& painter, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(float(std::clamp(fill.alphaF() * maskOpacity, 0.0, 1.0)));
    painter.fillRect(QRectF(0, 0, w, h), fill);
    if (style == PrivacyMaskStyle::soft || style == PrivacyMaskStyle::mosaic) {
        const double tile = tileSize();
        const qint64 columns = tileCount(w, tile);
        const qint64 rows = tileCount(h, tile);
        // Only the tiles that meet the visible area: a huge mask on a small
        // frame costs what the frame shows.
        const QRectF visible = visibleArea(painter) & QRectF(0, 0, std::max(w, tile), std::max(h, tile));
        if (!visible.isEmpty()) {
            const qint64 firstRow = tileIndex(visible.top() - kTileOverlap, tile, rows);
            const qint64 lastRow = tileIndex(visible.bottom(), tile, rows);
            const qint64 firstColumn = tileIndex(visible.left() - kTileOverlap, tile, columns);
            const qint64 lastColumn = tileIndex(visible.right(), tile, columns);
            const TileColors colors = tileColors(style);
            for (qint64 r = firstRow; r <= lastRow; ++r) {
                for (qint64 c = firstColumn; c <= lastColumn; ++c) {
                    const PrivacyMaskTile kind = tileFill(tileShade(r, c));
                    if (kind == PrivacyMaskTile::untouched) continue;
                    painter.fillRect(QRectF(tile * double(c), tile * double(r), tile + kTileOverlap, tile + kTileOverlap),
                                     kind == PrivacyMaskTile::dark ? colors.dark : colors.light);
                }
            }
        }
    }
    painter.restore();
}

void PrivacyMaskView::paint(QPainter& painter, const QRectF& frame) const {
    if (!std::isfinite(frame.width()) || !std::isfinite(frame.height()) || !std::isfinite(frame.x()) ||
        !std::isfinite(frame.y()))
        return;
    const QPainterPath outline = continuousRoundedRectPath(frame, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    drawMask(painter, frame.size());
    painter.translate(-frame.topLeft());
    if (style == PrivacyMaskStyle::image && image != nullptr && !image->isNull()) {
        // Aspect fill: the picture covers the frame, its overflow cut.
        const QSizeF filled = QSizeF(image->size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), filled);
        target.moveCenter(frame.center());
        painter.setOpacity(painter.opacity() * std::clamp(maskOpacity, 0.0, 1.0));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *image);
    }
    painter.restore();
    if (style == PrivacyMaskStyle::soft) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPen border(QColor::fromRgbF(1, 1, 1, 0.1), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.restore();
    }
}

}  // namespace kestrova
