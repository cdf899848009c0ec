#include "platform/image/unsharp_mask.h"
#include "rendering/image_scaling.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Black left of column `edge`, white from it on.
QImage step(int width, int height, int edge) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < edge; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

TEST(ImageScaling, UnsharpMaskStrengthFollowsTheFactor) {
    struct Case {
        double factor;
        double radius;
        double intensity;
    };
    for (const Case& c : {Case{1.0, 0.55, 0.35}, Case{1.05, 0.55, 0.35}, Case{2.05, 0.675, 0.475},
                          Case{3.05, 0.80, 0.60}, Case{10, 0.80, 0.60}}) {
        const UnsharpMaskFilter filter = makeUnsharpMaskFilter(c.factor);
        EXPECT_NEAR(filter.radius, c.radius, 1e-9) << "magnification " << c.factor;
        EXPECT_NEAR(filter.intensity, c.intensity, 1e-9) << "magnification " << c.factor;
    }
    for (const Case& c : {Case{1, 0.42, 0.24}, Case{2, 0.51, 0.31}, Case{3, 0.60, 0.38}, Case{5, 0.60, 0.38}}) {
        const UnsharpMaskFilter filter = downscaleUnsharpMaskFilter(c.factor);
        EXPECT_NEAR(filter.radius, c.radius, 1e-9) << "reduction " << c.factor;
        EXPECT_NEAR(filter.intensity, c.intensity, 1e-9) << "reduction " << c.factor;
    }
}

TEST(ImageScaling, ZoomScalesAndSharpensOnlyPastTheirThresholds) {
    const QImage source = step(40, 20, 20);
    const QRect target(4, 2, 30, 12);
    // Up to 1.001 a zoom only cuts the target out.
    for (double m : {1.0, 1.001}) EXPECT_EQ(lanczosScaledImage(source, m, target), source.copy(target)) << m;

    // Twice as large: the edge moves from column 20 to column 40, and a
    // target reaching past the enlarged picture repeats its edge pixels.
    const QImage zoomed = lanczosScaledImage(source, 2, QRect(30, 0, 60, 40));
    ASSERT_EQ(zoomed.size(), QSize(60, 40));
    EXPECT_LT(qRed(zoomed.pixel(9, 20)), 128);
    EXPECT_GT(qRed(zoomed.pixel(10, 20)), 128);
    EXPECT_EQ(zoomed.pixel(59, 39), qRgb(255, 255, 255));

    // Sharpening starts at 1.05, with the mask of makeUnsharpMaskFilter.
    QImage grey = step(40, 20, 20);
    grey.fill(QColor(90, 90, 90));
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) grey.setPixel(x, y, qRgb(160, 160, 160));
    }
    EXPECT_EQ(sharpenForZoom(grey, 1.049, grey.rect()), grey);
    EXPECT_EQ(sharpenRenderedImage(grey, 1.049), grey);
    QImage expected = grey;
    platform::unsharpMask(expected, 0.55, 0.35);
    EXPECT_NE(expected, grey);
    EXPECT_EQ(sharpenForZoom(grey, 1.05, grey.rect()), expected);
    EXPECT_EQ(sharpenRenderedImage(grey, 1.05), expected);
    EXPECT_EQ(sharpenForZoom(grey, 1.05, QRect(10, 5, 20, 10)), expected.copy(10, 5, 20, 10));

    // In place within a region only: the edge inside it is sharpened, the
    // part of the picture outside it is kept.
    QImage framed = grey;
    sharpenRegionForZoom(framed, 1.049, QRect(10, 0, 20, 20));
    EXPECT_EQ(framed, grey);
    sharpenRegionForZoom(framed, 1.05, QRect(10, 0, 20, 20));
    EXPECT_EQ(framed.copy(0, 0, 10, 20), grey.copy(0, 0, 10, 20));
    EXPECT_EQ(framed.copy(30, 0, 10, 20), grey.copy(30, 0, 10, 20));
    EXPECT_EQ(framed.copy(15, 5, 10, 10), expected.copy(15, 5, 10, 10));
}

TEST(ImageScaling, SourceRegionsShrinkOnceToTheirPlace) {
    struct Case {
        const char* name;
        QSize region;
        QSizeF target;
        QSize expected;
    };
    const Case cases[] = {
        {"half size", {384, 216}, {192, 108}, {192, 108}},
        {"unequal axis scales", {384, 216}, {192, 120}, {192, 120}},
        {"a target rounded half away from zero", {384, 216}, {191.5, 107.5}, {192, 108}},
        {"larger target: unchanged", {96, 54}, {192, 108}, {96, 54}},
        {"nearly the same size: unchanged", {192, 108}, {191.9, 107.9}, {192, 108}},
        {"a side of 1: unchanged", {384, 1}, {192, 1}, {384, 1}},
    };
    for (const Case& c : cases) {
        const QImage region = step(c.region.width(), c.region.height(), c.region.width() / 2);
        const QImage shrunk = lanczosZoomedSourceImage(region, c.target.width(), c.target.height());
        EXPECT_EQ(shrunk.size(), c.expected) << c.name;
        if (c.expected == c.region) { EXPECT_EQ(shrunk, region) << c.name; }
    }
    // Halving a flat picture keeps its colour (the gentle mask has nothing to sharpen).
    QImage flat(384, 216, QImage::Format_RGB32);
    flat.fill(QColor(30, 120, 210));
    EXPECT_EQ(lanczosZoomedSourceImage(flat, 192, 108).pixel(96, 54), qRgb(30, 120, 210));
}

}  // namespace
}  // namespace kestrova
