/*
 * Holds prerendered device-pixel pictures and a process-wide cache of them. A CachedPicture stores
 * its image as premultiplied ARGB32 and keeps only the 64-pixel tiles that have some
 * non-transparent pixel and are not wholly hidden, merging runs along a row, so draw skips empty
 * regions. PictureCache keeps pictures in a most-recently-used list under a mutex and evicts from
 * the back to stay within a byte budget.
 */
#include "overlays/picture_cache.h"

#include <QPainter>

namespace kestrova {

namespace {

constexpr int kTile = 64;

bool hasVisiblePixel(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The scan stops at the first pixel with any alpha; an empty tile is scanned in full.
            if (qAlpha(row[x]) != 0) return true;
        }
    }
    return false;
}

}  // namespace

CachedPicture::CachedPicture(QImage image, QPoint topLeft, const QRect& hidden)
    : image_(std::move(image)), topLeft_(topLeft) {
    if (image_.isNull()) return;
    if (image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRect hiddenInImage = hidden.translated(-topLeft_);
    for (int y = 0; y < image_.height(); y += kTile) {
        for (int x = 0; x < image_.width(); x += kTile) {
            // Edge tiles are clipped to the image: a 100-pixel-wide image gets tiles at x 0–63 and
            // 64–99.
            const QRect tile = QRect(x, y, kTile, kTile) & image_.rect();
            // Tiles are visited left to right within each tile row. A kept tile that directly
            // follows the last kept one on the same row extends it; a skipped tile starts a new
            // run.
            if (hiddenInImage.contains(tile) || !hasVisiblePixel(image_, tile)) continue;
            // Runs of tiles along a row are drawn as one.
            if (!tiles_.empty() && tiles_.back().top() == tile.top() && tiles_.back().right() + 1 == tile.left())
                tiles_.back().setRight(tile.right());
            else
                tiles_.push_back(tile);
        }
    }
}

void CachedPicture::draw(QPainter& painter, QPoint offset) const {
    if (tiles_.empty()) return;
    painter.save();
    // Device pixels map one to one: undo whatever the device itself adds to
    // the painter's own transform (a widget's pixel ratio).
    const QTransform deviceOnly = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.setTransform(deviceOnly.inverted());
    const QPoint origin = topLeft_ + offset;
    // The source rectangle cuts the tile out of image_, and it is placed at topLeft_ plus offset
    // plus its own position, in device pixels.
    for (const QRect& tile : tiles_) painter.drawImage(origin + tile.topLeft(), image_, tile);
    painter.restore();
}

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

void PictureCache::clear() {
    QMutexLocker lock(&mutex_);
    pictures_.clear();
    bytes_ = 0;
}

QByteArray PictureCache::key(std::string_view kind, std::initializer_list<double> numbers) {
    // Numbers are written with 12 significant digits and separated by spaces, so key("x", {24,
    // 0.5}) gives "x 24 0.5".
    QByteArray key(kind.data(), qsizetype(kind.size()));
    for (double number : numbers) {
        key += ' ';
        key += QByteArray::number(number, 'g', 12);
    }
    return key;
}

QByteArray PictureCache::colorKey(const QColor& color) {
    // The 64-bit RGBA value in hex keeps colours that differ below 8-bit precision apart.
    return " #" + QByteArray::number(qulonglong(color.rgba64()), 16);
}

std::shared_ptr<const CachedPicture> PictureCache::picture(
    const QByteArray& key, const std::function<std::shared_ptr<const CachedPicture>()>& make) {
    {
        QMutexLocker lock(&mutex_);
        // Lookup is a linear search; a hit is spliced to the front to mark it as most recently
        // used.
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
            if (it->first != key) continue;
            pictures_.splice(pictures_.begin(), pictures_, it);
            return pictures_.front().second;
        }
    }
    std::shared_ptr<const CachedPicture> made = make();
    // A null result, or a picture over a quarter of the budget, is returned without being stored.
    if (!made || made->byteCount() > budget_ / 4) return made;
    QMutexLocker lock(&mutex_);
    pictures_.emplace_front(key, made);
    bytes_ += made->byteCount();
    // Evicts from the least recently used end. Since the new picture is at the front and at most a
    // quarter of the budget, the loop stops before reaching it.
    while (bytes_ > budget_ && !pictures_.empty()) {
        bytes_ -= pictures_.back().second->byteCount();
        pictures_.pop_back();
    }
    return made;
}

}  // namespace kestrova
