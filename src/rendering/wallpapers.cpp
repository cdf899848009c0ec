/*
 * Draws the built-in wallpapers and caches them. A wallpaper number picks a palette, and each
 * wallpaper is a diagonal two-colour field with a radial glow placed according to that number.
 * builtInWallpaper accepts only names of the exact form "wallpaper_N" with N from 1 to 18. It
 * draws each image once under a mutex and then returns it from the cache.
 */
#include "rendering/wallpapers.h"

#include <QMutex>
#include <QPainter>
#include <QRadialGradient>

#include <map>

namespace kestrova {

namespace {

constexpr int kWallpaperCount = 18;

// Three hues per wallpaper: the field's two corners and a glow.
struct Palette {
    QColor from;
    QColor to;
    QColor glow;
};

Palette paletteOf(int number) {
    // Hues spaced around the wheel, alternating dark and light fields.
    const int hue = (number * 47) % 360;
    // Even numbers give dark fields, with values falling from 90 to 40; odd numbers give light
    // ones, rising from 210 to 240. The glow's alpha differs accordingly.
    const bool dark = number % 2 == 0;
    const QColor from = QColor::fromHsv(hue, 170, dark ? 90 : 210);
    const QColor to = QColor::fromHsv((hue + 60) % 360, 150, dark ? 40 : 240);
    const QColor glow = QColor::fromHsv((hue + 180) % 360, 120, 255, dark ? 110 : 140);
    return {from, to, glow};
}

QImage drawWallpaper(int number) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    const Palette palette = paletteOf(number);
    QPainter painter(&image);
    QLinearGradient field(QPointF(0, 0), QPointF(image.width(), image.height()));
    field.setColorAt(0, palette.from);
    field.setColorAt(1, palette.to);
    painter.fillRect(image.rect(), field);
    // For number 3 the glow centre is x = 1920 × (0.2 + 0.6 × 0.1) ≈ 499 and y = 1080 × (0.25 +
    // 0.5 × 0.9) = 756.
    const QPointF centre(image.width() * (0.2 + 0.6 * ((number * 7) % 10) / 10.0),
                         image.height() * (0.25 + 0.5 * ((number * 3) % 10) / 10.0));
    QRadialGradient glow(centre, image.width() * 0.55);
    glow.setColorAt(0, palette.glow);
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), glow);
    return image;
}

}  // namespace

std::optional<QImage> builtInWallpaper(const QString& name) {
    static const QString prefix = QStringLiteral("wallpaper_");
    if (!name.startsWith(prefix)) return std::nullopt;
    bool isNumber = false;
    const int number = name.mid(prefix.size()).toInt(&isNumber);
    // "wallpaper_01" or "wallpaper_+1" is not a wallpaper's name.
    if (!isNumber || number < 1 || number > kWallpaperCount || name != prefix + QString::number(number)) {
        return std::nullopt;
    }
    // The mutex guards the cache so that concurrent first lookups draw a given number only once.
    static QMutex mutex;
    static std::map<int, QImage> drawn;
    QMutexLocker lock(&mutex);
    auto found = drawn.find(number);
    // Drawn only when missing; later calls for the same number find the stored image.
    if (found == drawn.end()) found = drawn.emplace(number, drawWallpaper(number)).first;
    return found->second;
}

}  // namespace kestrova
