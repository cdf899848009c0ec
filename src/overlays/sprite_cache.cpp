/*
 * Keeps up to 48 rendered images in a shared, mutex-guarded list, most recent first, keyed by
 * kind, colours, numbers and device scale. paint draws straight through when the device transform
 * turns, scales the axes unequally, has no positive scale, or would need a sprite wider than 1024
 * pixels. Otherwise it renders the sprite on a miss and draws the image one to one in device
 * pixels.
 */
#include "overlays/sprite_cache.h"

#include "overlays/picture_cache.h"

#include <QPainter>

#include <cmath>

namespace kestrova::overlay_detail {
namespace {

constexpr size_t capacity = 48;
constexpr double largestSide = 1024;  // device pixels

void appendNumber(QByteArray& key, double value) {
    key += ' ';
    // Ten significant digits: 1/3 becomes "0.3333333333".
    key += QByteArray::number(value, 'g', 10);
}

}  // namespace

SpriteCache& SpriteCache::shared() {
    static SpriteCache cache;
    return cache;
}

QByteArray SpriteCache::key(std::string_view kind, std::initializer_list<double> numbers) {
    return key(kind, {}, numbers);
}

QByteArray SpriteCache::key(std::string_view kind, std::initializer_list<QColor> colors,
                            std::initializer_list<double> numbers) {
    QByteArray key(kind.data(), qsizetype(kind.size()));
    for (const QColor& color : colors) key += PictureCache::colorKey(color);
    for (double number : numbers) appendNumber(key, number);
    return key;
}

std::shared_ptr<const SpriteCache::Sprite> SpriteCache::find(const QByteArray& key) {
    QMutexLocker lock(&mutex_);
    for (auto it = sprites_.begin(); it != sprites_.end(); ++it) {
        if (it->first != key) continue;
        // splice moves the found entry to the front without copying it, keeping the list most
        // recent first so pop_back evicts the least recently used.
        sprites_.splice(sprites_.begin(), sprites_, it);
        return sprites_.front().second;
    }
    return nullptr;
}

void SpriteCache::insert(const QByteArray& key, std::shared_ptr<const Sprite> sprite) {
    QMutexLocker lock(&mutex_);
    // An entry already under the same key stays in the list; find returns the newer one at the
    // front.
    sprites_.emplace_front(key, std::move(sprite));
    if (sprites_.size() > capacity) sprites_.pop_back();
}

void SpriteCache::paint(QPainter& target, const QByteArray& key, QPointF anchor, double reach,
                        const std::function<void(QPainter&)>& draw) {
    const QTransform toDevice = target.deviceTransform();
    const double scale = toDevice.m11();
    // The side covers reach each way at the device scale, plus two pixels: reach 31 at scale 2
    // gives ceil(124) + 2 = 126.
    const int side = int(std::ceil(2 * reach * scale)) + 2;
    const bool keepable = toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m22() - scale) < 1e-9 &&
                          scale > 0 && reach > 0 && side <= largestSide;
    if (!keepable) {
        target.save();
        target.translate(anchor);
        draw(target);
        target.restore();
        return;
    }
    // The scale joins the key because a sprite is rendered at device resolution.
    const QByteArray scaledKey = key + " @" + QByteArray::number(scale, 'g', 10);
    std::shared_ptr<const Sprite> sprite = find(scaledKey);
    if (!sprite) {
        auto made = std::make_shared<Sprite>();
        made->image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        made->image.fill(Qt::transparent);
        // Integer division: an odd side such as 127 puts the origin at 63, half a pixel up and
        // left of the true centre.
        made->origin = QPointF(side / 2, side / 2);
        {
            QPainter p(&made->image);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.translate(made->origin);
            p.scale(scale, scale);
            draw(p);
        }
        insert(scaledKey, made);
        sprite = std::move(made);
    }
    target.save();
    // Device pixels map one to one: undo whatever scale the device itself adds.
    const QTransform deviceOnly = target.worldTransform().inverted() * toDevice;
    target.setTransform(deviceOnly.inverted());
    target.setRenderHint(QPainter::SmoothPixmapTransform);
    // The anchor is mapped to device pixels and the sprite's origin subtracted, so the point drawn
    // at the origin during rendering lands on the anchor.
    target.drawImage(toDevice.map(anchor) - sprite->origin, sprite->image);
    target.restore();
}

}  // namespace kestrova::overlay_detail
