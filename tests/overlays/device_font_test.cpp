#include "overlays/device_font.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

QImage imageAtDpi(int dpi) {
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::transparent);
    return image;
}

// The number of rows holding ink when `text` is drawn at `pixelSize`.
int inkHeight(QImage image, const QString& text, double pixelSize) {
    {
        QPainter painter(&image);
        painter.setFont(deviceFont(pixelSize, image, QFont::Bold));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(10, 100), text);
    }
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(DeviceFont, ASizeSpansTheSamePixelsWhateverTheDeviceDpi) {
    const QImage screenLike = imageAtDpi(96);
    const QImage dense = imageAtDpi(144);
    const QImage print = imageAtDpi(72);
    const QFontMetricsF reference(deviceFont(40.5, screenLike), &screenLike);
    for (const QImage* image : {&dense, &print}) {
        const QFontMetricsF metrics(deviceFont(40.5, *image), image);
        EXPECT_NEAR(metrics.height(), reference.height(), 0.01);
        EXPECT_NEAR(metrics.horizontalAdvance("Export 1080p"), reference.horizontalAdvance("Export 1080p"), 0.01);
    }
    // The em is the size in pixels: a capital H stands about 0.7 em on any device.
    EXPECT_EQ(inkHeight(dense, "H", 60), inkHeight(print, "H", 60));
    EXPECT_NEAR(inkHeight(dense, "H", 60), 0.72 * 60, 5);
}

}  // namespace
}  // namespace kestrova
