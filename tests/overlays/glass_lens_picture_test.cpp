#include "overlays/glass_lens_picture.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kestrova {
namespace {

// Red grows with x: a pixel's red tells which column it shows.
QImage columnRamp(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(2 * x, 100, 50);
    return image;
}

TEST(GlassLensPicture, MagnifiesTheMiddleAndKeepsTheRimPlain) {
    const QImage capture = columnRamp({100, 100});
    // Magnification 2 without a bump: columns 4 apart at the centre show
    // columns 2 apart; beyond 0.98 r the capture as it is.
    const QImage lens = glassLensPicture(capture, 2, 0);
    EXPECT_NEAR((qRed(lens.pixel(52, 50)) - qRed(lens.pixel(48, 50))) / 2.0, 2, 0.6);
    EXPECT_EQ(lens.pixel(1, 1), capture.pixel(1, 1));
    EXPECT_EQ(lens.pixel(99, 50), capture.pixel(99, 50));
    // Between 0.82 r and 0.98 r (41...49 from the centre) it fades across:
    // column 95 lies between the enlarged column 72.25 (red 144.5) and its
    // own (red 190).
    const int blended = qRed(lens.pixel(95, 50));
    EXPECT_GT(blended, 150);
    EXPECT_LT(blended, 185);

    // Below 1 acts as 1: with no bump the picture is the capture.
    EXPECT_EQ(glassLensPicture(capture, 0.5, 0), capture);
    // A capture of 2 pixels or less is shown as it is.
    const QImage thin = columnRamp({2, 50});
    EXPECT_EQ(glassLensPicture(thin, 2, 0.5), thin);
}

}  // namespace
}  // namespace kestrova
