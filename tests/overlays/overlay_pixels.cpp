/*
 * Test helpers that paint into a transparent premultiplied ARGB image with antialiasing, then
 * measure the result by alpha: the bounding box of the pixels above a threshold, or how many such
 * pixels lie in a rectangle.
 */
#include "overlays/overlay_pixels.h"

#include <QPainter>

namespace kestrova::testing {

QImage paintedImage(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paint(painter);
    painter.end();
    return image;
}

QRect opaqueBounds(const QImage& image, int minimumAlpha) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Strictly above the threshold, so the default 0 counts any nonzero alpha. The first
            // hit turns the null rectangle into that pixel.
            if (qAlpha(image.pixel(x, y)) > minimumAlpha) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int opaquePixelCount(const QImage& image, const QRect& rect, int minimumAlpha) {
    int count = 0;
    // Clipped to the image, so pixel() is only asked for points inside it.
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > minimumAlpha) ++count;
        }
    }
    return count;
}

}  // namespace kestrova::testing
