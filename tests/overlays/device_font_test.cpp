#include "overlays/device_font.h"
#include "overlays/text_lines.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

// The columns of `image` that hold ink: from the first to the last, or an
// empty range (first > last) when it has none.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

// Numbers laid with fixed digits keep their width as they count, in every
// face of the machine, upright and italic: its own equal figures where it
// has them, else each digit in a cell of the widest one. And they keep their
// digits in place: what follows a digit stands where it stood whichever digit
// the number counts through. Italic and script digits draw ink past their
// cell, so what is compared is the ink right of all the ink the digit before
// it can reach.
TEST(DeviceFont, FixedDigitsKeepANumbersWidthAndPlacesInEveryFace) {
    QImage device(400, 100, QImage::Format_ARGB32_Premultiplied);
    const auto fixed = [&](const QString& text, const QFont& font) {
        return TextLines(text, font, device, 1, TextLines::noWidthLimit, TextLines::Digits::fixedWidth);
    };
    const auto painted = [&](const QString& text, const QFont& font) {
        QImage image = device;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        fixed(text, font).paint(painter, QPointF(20, 10), Qt::black);
        return image;
    };
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families) {
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(family.toStdString() + (italic ? " italic" : ""));
            QFont font = deviceFont(40, device, QFont::Bold);
            font.setFamily(family);
            font.setItalic(italic);
            const double width = fixed(QStringLiteral("1111"), font).size().width();
            EXPECT_NEAR(fixed(QStringLiteral("8888"), font).size().width(), width, 0.01);
            EXPECT_NEAR(fixed(QStringLiteral("0470"), font).size().width(), width, 0.01);
            // "x1" and "x8": the same width, the "x" in the same place.
            EXPECT_NEAR(fixed(QStringLiteral("x1"), font).size().width(),
                        fixed(QStringLiteral("x8"), font).size().width(), 0.01);

            // The narrowest and the widest of the face's own digits ("1" and
            // "8" where all are equal), before a "0" and before ":05".
            const QFontMetricsF metrics(font, &device);
            QChar narrowest = u'1';
            QChar widest = u'8';
            for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
                const double advance = metrics.horizontalAdvance(QChar(digit));
                if (advance < metrics.horizontalAdvance(narrowest)) narrowest = digit;
                if (advance > metrics.horizontalAdvance(widest)) widest = digit;
            }
            const int reach =
                std::max(inkColumns(painted(narrowest, font)).second, inkColumns(painted(widest, font)).second);
            const auto pastReach = [&](const QImage& image) {
                return image.copy(reach + 1, 0, image.width() - reach - 1, image.height());
            };
            for (const QString& rest : {QStringLiteral("0"), QStringLiteral(":05")}) {
                const QImage afterNarrowest = pastReach(painted(narrowest + rest, font));
                const auto [first, last] = inkColumns(afterNarrowest);
                EXPECT_LT(first, last) << "the ink of \"" << rest.toStdString() << "\" reaches past the digit before it";
                EXPECT_EQ(afterNarrowest, pastReach(painted(widest + rest, font)))
                    << "\"" << rest.toStdString() << "\" after \"" << QString(narrowest).toStdString() << "\" and \""
                    << QString(widest).toStdString() << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace kestrova
