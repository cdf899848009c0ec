#include "overlays/device_font.h"
#include "overlays/text_lines.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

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

// Numbers laid with fixed digits keep their width as they count, in every
// face of the machine: its own equal figures where it has them, else each
// digit in a cell of the widest one. Where a "1" stands before a "0", the
// "0" lands where it does after an "8".
TEST(DeviceFont, FixedDigitsKeepANumbersWidthInEveryFace) {
    QImage device(400, 100, QImage::Format_ARGB32_Premultiplied);
    const auto fixed = [&](const QString& text, const QFont& font) {
        return TextLines(text, font, device, 1, TextLines::noWidthLimit, TextLines::Digits::fixedWidth);
    };
    const auto painted = [&](const TextLines& text) {
        QImage image = device;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        text.paint(painter, QPointF(10, 10), Qt::black);
        return image;
    };
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        QFont font = deviceFont(40, device, QFont::Bold);
        font.setFamily(family);
        const double width = fixed(QStringLiteral("1111"), font).size().width();
        EXPECT_NEAR(fixed(QStringLiteral("8888"), font).size().width(), width, 0.01);
        EXPECT_NEAR(fixed(QStringLiteral("0470"), font).size().width(), width, 0.01);
        // "x1" and "x8": the same width, the "x" in the same place.
        EXPECT_NEAR(fixed(QStringLiteral("x1"), font).size().width(), fixed(QStringLiteral("x8"), font).size().width(),
                    0.01);
        const QImage ten = painted(fixed(QStringLiteral("10"), font));
        const QImage eighty = painted(fixed(QStringLiteral("80"), font));
        const int secondCell = 10 + int(std::ceil(width / 4)) + 1;
        EXPECT_EQ(ten.copy(secondCell, 0, ten.width() - secondCell, ten.height()),
                  eighty.copy(secondCell, 0, eighty.width() - secondCell, eighty.height()));
    }
}

}  // namespace
}  // namespace kestrova
