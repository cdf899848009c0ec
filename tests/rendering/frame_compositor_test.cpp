/*
 * Checks the video rectangle FrameCompositor computes for each combination of padding, canvas crop
 * and kept source resolution, and the scale from preview points to output pixels. It also checks
 * the pixels renderToPixelBuffer draws for gradient, image and solid backgrounds, with a rounded,
 * shadowed video layer on top. The pixel tests take a rectangle from videoFrameRect, hand it with
 * a picture to updateVideoLayer, and only then render. The rendered platform frame is turned back
 * into a QImage with imageOfFrame so that single pixels can be probed.
 */
#include "platform/media/frame_image.h"
#include "rendering/compositor/frame_compositor.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// Compares each of x, y, width and height within 1e-6 and tags failures with the case name,
// because values such as 76.8 are not exact in binary floating point.
void expectRect(const QRectF& actual, const QRectF& expected, const char* name) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << name;
}

ExportSettings withBackground(ExportBackground background, double padding) {
    ExportSettings settings;
    settings.background = std::move(background);
    settings.padding = padding;
    return settings;
}

QImage solidImage(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A render that yields no frame comes back as a null QImage, so callers assert it is not null
// before reading pixels.
QImage render(FrameCompositor& compositor) {
    const std::optional<platform::VideoFrame> frame = compositor.renderToPixelBuffer();
    return frame ? platform::imageOfFrame(*frame) : QImage();
}

// With padding 0.2 the box is 92 % of the 1920 × 1080 output: 1920 × 0.92 = 1766.4 wide, leaving
// (1920 − 1766.4) / 2 = 76.8 each side, and 1080 × 0.92 = 993.6 high at y = 43.2.
TEST(FrameCompositorGeometry, PlacesTheVideoInThePaddedBox) {
    const ExportBackground grey = ExportBackground::solidColor(Qt::gray);
    struct Case {
        const char* name;
        ExportSettings settings;
        QSizeF source;
        QRectF expected;
    };
    ExportSettings preserved = withBackground(grey, 0.5);
    preserved.preserveSourceResolution = true;
    preserved.canvasCropEnabled = true;
    ExportSettings cropped = withBackground(grey, 0.2);
    cropped.canvasCropEnabled = true;
    // The crop case is traced as follows: the 4:3 source takes the box width 1766.4, so its height
    // is 1766.4 × 1080 / 1440 = 1324.8, and centring it on 540 puts y at −122.4, overflowing the
    // box vertically. Padding 3 gives an empty box at the centre rather than a negative size, and
    // a source with zero width falls back to the box.
    const Case cases[] = {
        {"source resolution kept: the whole frame", preserved, {640, 480}, {0, 0, 1920, 1080}},
        {"no background: padding ignored", withBackground(ExportBackground::none(), 0.5), {1920, 1080},
         {0, 0, 1920, 1080}},
        {"padding 0.2: 92 % box, centred", withBackground(grey, 0.2), {1920, 1080}, {76.8, 43.2, 1766.4, 993.6}},
        {"canvas crop fills the box", cropped, {1440, 1080}, {76.8, -122.4, 1766.4, 1324.8}},
        {"padding 3 collapses the box to the centre", withBackground(grey, 3), {1920, 1080}, {960, 540, 0, 0}},
        {"a source without size gets the box", withBackground(grey, 0.2), {0, 1080}, {76.8, 43.2, 1766.4, 993.6}},
    };
    for (const Case& c : cases) {
        // A fresh 1920 × 1080 compositor is built for each case, so no state carries over between
        // them.
        const FrameCompositor compositor({1920, 1080}, c.settings);
        expectRect(compositor.videoFrameRect(c.source), c.expected, c.name);
    }
}

TEST(FrameCompositorGeometry, ScalesPreviewPointsToOutputPixels) {
    const ExportBackground grey = ExportBackground::solidColor(Qt::gray);
    ExportSettings unknownPreview = withBackground(grey, 0.2);
    ExportSettings smallPreview = unknownPreview;
    smallPreview.sourcePreviewWidth = 960;
    smallPreview.sourcePreviewHeight = 540;
    ExportSettings preserved = unknownPreview;
    preserved.preserveSourceResolution = true;

    const QRectF padded(76.8, 43.2, 1766.4, 993.6);
    // 1440 × 900 stands in for an unknown preview: its padded box is 1324.8 wide.
    EXPECT_NEAR(FrameCompositor({1920, 1080}, unknownPreview).previewToOutputScale(padded), 1766.4 / 1324.8, 1e-9);
    // The preview of 960 × 540 has a padded width of 960 × 0.92 = 883.2, and 1766.4 / 883.2 = 2.
    EXPECT_NEAR(FrameCompositor({1920, 1080}, smallPreview).previewToOutputScale(padded), 2.0, 1e-9);
    EXPECT_NEAR(FrameCompositor({2880, 1800}, preserved).previewToOutputScale({0, 0, 2880, 1800}), 2.0, 1e-9);
    // The expected 0.1 is far above 10 / 1440 ≈ 0.007, so the scale has a lower bound for tiny
    // outputs.
    EXPECT_NEAR(FrameCompositor({10, 6}, preserved).previewToOutputScale({0, 0, 10, 6}), 0.1, 1e-9);
}

TEST(FrameCompositorPixels, GradientRunsAlongItsAngle) {
    struct Case {
        double angle;
        QPoint firstColour;
        QPoint lastColour;
    };
    // At 90° red sits on the bottom row and blue on the top, so angles run upward in a y-up sense.
    // At 0° the gradient runs left to right and at 180° right to left. The limits of 250 and 5
    // leave room for the end pixels not being exactly on the stops.
    for (const Case& c : {Case{90, {160, 179}, {160, 0}}, Case{0, {0, 90}, {319, 90}}, Case{180, {319, 90}, {0, 90}}}) {
        FrameCompositor compositor({320, 180}, withBackground(ExportBackground::gradient({Qt::red, Qt::blue}, c.angle), 0));
        const QImage frame = render(compositor);
        ASSERT_FALSE(frame.isNull());
        const QColor first = frame.pixelColor(c.firstColour);
        const QColor last = frame.pixelColor(c.lastColour);
        EXPECT_GE(first.red(), 250) << c.angle;
        EXPECT_LE(first.blue(), 5) << c.angle;
        EXPECT_GE(last.blue(), 250) << c.angle;
        EXPECT_LE(last.red(), 5) << c.angle;
    }
}

TEST(FrameCompositorPixels, ImageBackgroundFillsTheFrameCentred) {
    // A square, red above blue, filling 320 × 180: scaled to 320 × 320 and
    // centred, so rows 70...250 of it show and the colours meet at row 90.
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::blue);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) square.setPixel(x, y, qRgb(255, 0, 0));
    }
    FrameCompositor compositor({320, 180}, withBackground(ExportBackground::image(square), 0));
    const QImage frame = render(compositor);
    // These rows lie just above and just below row 90, the row where the colours meet.
    EXPECT_EQ(frame.pixel(10, 85), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(310, 95), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(319, 179), qRgb(0, 0, 255));
}

// The darkening by a shadow of opacity 0.5 whose edge is blurred by a
// Gaussian of sigma 10 (radius 20 / 2), at a pixel centre lying `inside`
// pixels within the shadow's box (negative: outside it).
double shadowAlpha(double inside) { return 0.5 * 0.5 * std::erfc(-inside / (10 * std::sqrt(2.0))); }

TEST(FrameCompositorPixels, VideoIsPaddedRoundedAndCastsItsShadowDownward) {
    // 640 × 360, padding 0.2: the video covers (25.6, 14.4) to (614.4, 345.6);
    // its shadow is the same box 10 pixels lower, blurred by 20, opacity 0.5.
    ExportSettings settings = withBackground(ExportBackground::solidColor(QColor(200, 200, 200)), 0.2);
    FrameCompositor compositor({640, 360}, settings);
    // The 160 × 90 source has the output's aspect, so the rectangle is exactly the padded box.
    const QRectF rect = compositor.videoFrameRect({160, 90});
    compositor.updateVideoLayer(solidImage({160, 90}, Qt::white), rect);
    const QImage frame = render(compositor);
    ASSERT_FALSE(frame.isNull());

    EXPECT_EQ(frame.pixel(320, 180), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(40, 15), qRgb(255, 255, 255));  // the top edge beside the rounded corner
    EXPECT_LT(qRed(frame.pixel(26, 15)), 230);            // the corner itself is cut away

    const auto grey = [&](int x, int y) { return qRed(frame.pixel(x, y)); };
    // The shadow sits 10 pixels lower, so its bottom edge is at 355.6. Take row 350, whose centre
    // is 5.1 inside that edge: shadowAlpha gives 0.25 × erfc(−0.36) ≈ 0.35, so grey is about 200 ×
    // 0.65 ≈ 130.
    const double bottomEdge = 345.6 + 10;
    for (int y : {347, 350, 355, 359}) {
        EXPECT_NEAR(grey(320, y), 200 * (1 - shadowAlpha(bottomEdge - (y + 0.5))), 5) << "below, row " << y;
    }
    // Rows above the video lie outside the shifted shadow box, whose top is at 24.4, so only the
    // blurred fringe darkens them. Row 13 is 10.9 outside and comes out at roughly 186.
    const double topEdge = 14.4 + 10;
    for (int y : {5, 10, 13}) {
        EXPECT_NEAR(grey(320, y), 200 * (1 - shadowAlpha((y + 0.5) - topEdge)), 5) << "above, row " << y;
    }
    // Sideways the shadow is symmetric: no horizontal offset.
    EXPECT_NEAR(grey(20, 180), 200 * (1 - shadowAlpha(20.5 - 25.6)), 5);
    // Column 20 lies 25.6 − 20.5 = 5.1 outside the left edge, and column 619 lies 619.5 − 614.4 =
    // 5.1 outside the right edge, so the two must match.
    EXPECT_NEAR(grey(20, 180), grey(619, 180), 1);

    // Without a corner radius the corner pixel is the video's.
    settings.cornerRadius = 0;
    // A separate compositor with corner radius 0, fed the same picture and rectangle, isolates the
    // rounding as the only cause of the cut corner.
    FrameCompositor square({640, 360}, settings);
    square.updateVideoLayer(solidImage({160, 90}, Qt::white), rect);
    EXPECT_EQ(render(square).pixel(26, 15), qRgb(255, 255, 255));
}

TEST(FrameCompositorPixels, KeptSourceResolutionFillsTheFrameAndAFailedPictureKeepsThePrevious) {
    ExportSettings settings = withBackground(ExportBackground::solidColor(Qt::gray), 0.2);
    settings.preserveSourceResolution = true;
    settings.cornerRadius = 0;
    settings.showShadow = false;
    // A fractional output size checks how it is turned into whole pixels: 320.7 becomes 320, so
    // the size is truncated, not rounded.
    FrameCompositor compositor({320.7, 180.2}, settings);
    const QRectF rect = compositor.videoFrameRect({64, 36});
    // With the source resolution kept, a picture the size of the output covers every pixel,
    // despite the padding of 0.2 and the grey background.
    compositor.updateVideoLayer(solidImage({320, 180}, Qt::red), rect);
    // A frame image that could not be made: the previous picture stays in place.
    compositor.updateVideoLayer(QImage(), QRectF(10, 10, 20, 20));
    const QImage frame = render(compositor);
    ASSERT_EQ(frame.size(), QSize(320, 180));
    // The corners stay red, not grey, which shows that the rectangle passed with the null image
    // was not applied either.
    for (QPoint p : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 179), QPoint(319, 179), QPoint(160, 90)}) {
        EXPECT_EQ(frame.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    }
    // A width of 0.5 truncates to zero pixels, so no frame is produced at all.
    EXPECT_FALSE(FrameCompositor({0.5, 100}, settings).renderToPixelBuffer());
}

}  // namespace
}  // namespace kestrova
