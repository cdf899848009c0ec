#include "platform/image/bump_distortion.h"
#include "platform/image/gaussian_blur.h"
#include "platform/image/lanczos_scale.h"
#include "platform/image/unsharp_mask.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestrova::platform {
namespace {

// The share of a unit step (0 left of x = edge, 1 from it on) that a Gaussian
// blur of standard deviation sigma puts into the pixel centred at x + 0.5.
double blurredStep(int x, int edge, double sigma) {
    const double distance = x + 0.5 - edge;
    return 0.5 * std::erfc(-distance / (sigma * std::sqrt(2.0)));
}

// A picture dark left of column `edge` and bright from it on.
QImage stepImage(QImage::Format format, int width, int edge, int dark, int bright, int alpha = 255) {
    QImage image(width, 8, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = x < edge ? dark : bright;
            if (format == QImage::Format_Alpha8) {
                image.scanLine(y)[x] = uchar(v);
            } else {
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(v, v, v, alpha);
            }
        }
    }
    return image;
}

int valueAt(const QImage& image, int x, int y = 4) {
    return image.format() == QImage::Format_Alpha8 ? image.constScanLine(y)[x] : qRed(image.pixel(x, y));
}

TEST(GaussianBlur, SpreadsAStepAsTheGaussianDoesOnBothPathsAndFormats) {
    struct Case {
        QImage::Format format;
        double sigma;
        double tolerance;  // the three-box approximation is a little off the true curve
    };
    for (const Case& c : {Case{QImage::Format_Alpha8, 1.5, 1.5}, Case{QImage::Format_RGB32, 1.5, 1.5},
                          Case{QImage::Format_Alpha8, 10, 2.5}, Case{QImage::Format_ARGB32_Premultiplied, 10, 2.5}}) {
        QImage image = stepImage(c.format, 200, 100, 0, 255);
        gaussianBlur(image, c.sigma);
        for (int x = 60; x < 140; x += 3) {
            EXPECT_NEAR(valueAt(image, x), 255 * blurredStep(x, 100, c.sigma), c.tolerance)
                << "format " << c.format << ", sigma " << c.sigma << ", x " << x;
        }
        // The edges repeat outward: the picture's own borders do not darken.
        EXPECT_EQ(valueAt(image, 0), 0);
        EXPECT_EQ(valueAt(image, 199), 255);
        EXPECT_EQ(valueAt(image, 150, 0), 255);
    }
}

TEST(UnsharpMask, AddsTheDifferenceToTheBlurAndStaysWithinAlpha) {
    // v + k (v - g), with g the Gaussian blur (sigma 3) of a step from 50 to 200.
    QImage image = stepImage(QImage::Format_RGB32, 120, 60, 50, 200);
    unsharpMask(image, 3, 0.5);
    for (int x : {50, 57, 59, 60, 62, 70}) {
        const double blurred = 50 + 150 * blurredStep(x, 60, 3);
        const double v = x < 60 ? 50 : 200;
        EXPECT_NEAR(valueAt(image, x), std::clamp(v + 0.5 * (v - blurred), 0.0, 255.0), 1.5) << "x " << x;
    }
    EXPECT_EQ(valueAt(image, 5), 50);  // far from the edge nothing changes

    // Half-transparent premultiplied pixels: the overshoot stops at the alpha.
    QImage translucent = stepImage(QImage::Format_ARGB32_Premultiplied, 120, 60, 20, 128, 128);
    unsharpMask(translucent, 3, 1);
    const QRgb raw = reinterpret_cast<const QRgb*>(translucent.constScanLine(4))[61];
    EXPECT_EQ(qAlpha(raw), 128);
    EXPECT_EQ(qRed(raw), 128);  // 128 + (128 − 95) would be 161
}

// The small blurs are made row by row beside the sharpening: every pixel must
// still be what sharpening against the whole blurred picture gives, at the
// picture's edges and for pictures shorter than the blur's reach.
TEST(UnsharpMask, SmallRadiiMatchSharpeningAgainstTheBlurredPicture) {
    struct Case {
        QImage::Format format;
        int width;
        int height;
        double radius;
    };
    for (const Case& c : {Case{QImage::Format_RGB32, 37, 23, 0.55}, Case{QImage::Format_RGB32, 64, 40, 0.8},
                          Case{QImage::Format_ARGB32_Premultiplied, 29, 31, 0.6},
                          Case{QImage::Format_RGB32, 9, 2, 1.9}, Case{QImage::Format_RGB32, 1, 6, 0.8},
                          Case{QImage::Format_ARGB32_Premultiplied, 7, 1, 1.2}}) {
        QImage image(c.width, c.height, c.format);
        uint32_t seed = 12345;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int alpha = c.format == QImage::Format_RGB32 ? 255 : 96 + int(seed >> 25);
                const auto channel = [&](int shift) { return int((seed >> shift) & 0xFF) * alpha / 255; };
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(channel(4), channel(12), channel(20), alpha);
            }
        }
        const double intensity = 0.45;
        const QImage blurred = gaussianBlurred(image, c.radius);
        QImage sharpened = image;
        unsharpMask(sharpened, c.radius, intensity);
        const int gain = int(std::lround(intensity * 128));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const QRgb v = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
                const QRgb g = reinterpret_cast<const QRgb*>(blurred.constScanLine(y))[x];
                const int alpha = qAlpha(v);
                const int limit = c.format == QImage::Format_RGB32 ? 255 : alpha;
                const auto expected = [&](int value, int soft) {
                    return std::clamp(value + (((value - soft) * gain + 64) >> 7), 0, limit);
                };
                const QRgb out = reinterpret_cast<const QRgb*>(sharpened.constScanLine(y))[x];
                ASSERT_EQ(qAlpha(out), alpha);
                ASSERT_EQ(qRed(out), expected(qRed(v), qRed(g))) << c.width << "x" << c.height << " at " << x << "," << y;
                ASSERT_EQ(qGreen(out), expected(qGreen(v), qGreen(g))) << c.width << "x" << c.height;
                ASSERT_EQ(qBlue(out), expected(qBlue(v), qBlue(g))) << c.width << "x" << c.height;
            }
        }
    }
}

TEST(LanczosScale, KeepsColoursExactAndPlacesEdgesByTheScale) {
    // A flat colour survives scaling up and down unchanged (no YUV round trip).
    QImage flat(40, 30, QImage::Format_RGB32);
    flat.fill(QColor(10, 200, 90));
    for (QSize size : {QSize(100, 75), QSize(13, 7)}) {
        const QImage scaled = lanczosScaled(flat, size);
        ASSERT_EQ(scaled.size(), size);
        EXPECT_EQ(scaled.format(), QImage::Format_RGB32);
        EXPECT_EQ(scaled.pixel(size.width() / 2, size.height() / 2), qRgb(10, 200, 90));
        EXPECT_EQ(scaled.pixel(0, 0), qRgb(10, 200, 90));
    }

    // Black left half, white right half, enlarged 2× on x and 3× on y: the
    // edge moves from column 8 to column 16; rows stay alike.
    const QImage step = stepImage(QImage::Format_RGB32, 16, 8, 0, 255);
    const QImage wide = lanczosScaled(step, QSize(32, 24));
    EXPECT_LE(qRed(wide.pixel(3, 10)), 2);  // beyond the filter's three lobes
    EXPECT_GE(qRed(wide.pixel(28, 10)), 253);
    EXPECT_LT(qRed(wide.pixel(15, 10)), 128);
    EXPECT_GT(qRed(wide.pixel(16, 10)), 128);
    EXPECT_EQ(wide.pixel(16, 0), wide.pixel(16, 23));

    // Premultiplied pictures stay valid where the filter rings.
    QImage translucent = stepImage(QImage::Format_ARGB32, 16, 8, 0, 255, 100);
    const QImage scaled = lanczosScaled(translucent, QSize(48, 24));
    EXPECT_EQ(scaled.format(), QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < scaled.width(); ++x) {
        const QRgb p = reinterpret_cast<const QRgb*>(scaled.constScanLine(5))[x];
        EXPECT_LE(qRed(p), qAlpha(p)) << x;
    }
}

// A picture whose red is 2x and green 2y (x, y below 128): a pixel's colour
// tells where it came from.
QImage rampPicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(2 * x, 2 * y, 0);
    return image;
}

// Inside the circle a pixel at distance d shows the point f = 1 - s (1 -
// (d/r)²)² as far out; outside it nothing moves.
TEST(BumpDistortion, BulgesWithinTheCircleOnly) {
    const QImage ramp = rampPicture(100);
    const QPointF centre(50, 50);
    const double radius = 40, scale = 0.5;
    const QImage bulged = bumpDistorted(ramp, centre, radius, scale);
    const struct {
        QPoint pixel;
    } cases[] = {{{50, 50}}, {{60, 50}}, {{50, 75}}, {{20, 30}}, {{88, 50}}, {{95, 95}}, {{5, 50}}};
    for (const auto& c : cases) {
        const QPointF d = QPointF(c.pixel) + QPointF(0.5, 0.5) - centre;
        const double t = (d.x() * d.x() + d.y() * d.y()) / (radius * radius);
        const double f = t < 1 ? 1 - scale * (1 - t) * (1 - t) : 1;
        const QPointF source = centre + d * f - QPointF(0.5, 0.5);
        const QRgb shown = bulged.pixel(c.pixel);
        EXPECT_NEAR(qRed(shown) / 2.0, source.x(), 0.6) << c.pixel.x() << ", " << c.pixel.y();
        EXPECT_NEAR(qGreen(shown) / 2.0, source.y(), 0.6) << c.pixel.x() << ", " << c.pixel.y();
    }
    // Near the centre everything is twice as large (1 / (1 - 0.5)).
    EXPECT_NEAR((qRed(bulged.pixel(54, 50)) - qRed(bulged.pixel(46, 50))) / 2.0, 4, 0.6);
    EXPECT_EQ(bumpDistorted(ramp, centre, 0, scale), ramp);
}

}  // namespace
}  // namespace kestrova::platform
