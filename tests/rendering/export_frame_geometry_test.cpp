/*
 * Checks the export geometry functions against hand-worked rectangles on a 1920 × 1080 canvas:
 * where the video and its content land, how many output pixels a preview point spans, and how
 * large a zoomed video is and how far it moves. Each test runs a table of named cases, and the
 * name is added to each failure message.
 */
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/export_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// Compares within 1e-4 because expected values such as 735.40067 are rounded, and values such as
// 1766.4 are not exact in binary.
void expectRect(const QRectF& actual, const QRectF& expected, const std::string& name) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4) << name;
}

// The expectations inset each side by padding / 5 of the canvas: 0.2 gives 0.04 × 1920 = 76.8 and
// 0.04 × 1080 = 43.2.
ExportSettings onBackground(double padding) {
    ExportSettings settings;
    settings.background = ExportBackground::solidColor(Qt::gray);
    settings.padding = padding;
    return settings;
}

ExportSettings cropped(VideoCropRegion region) {
    ExportSettings settings = onBackground(0.2);
    settings.canvasCropEnabled = true;
    settings.canvasCropRegion = region;
    return settings;
}

TEST(ExportFrameGeometry, VideoLayout) {
    struct Case {
        std::string name;
        ExportSettings settings;
        QSizeF source;
        QRectF videoRect;
        QRectF contentRect;
    };
    ExportSettings noBackground;
    noBackground.padding = 0.5;
    // Crop and device frame are set here, yet the case name says both are ignored once source
    // resolution is preserved.
    ExportSettings preserved = cropped({0.9, 0, 0.5, 1});
    preserved.preserveSourceResolution = true;
    preserved.deviceFrameType = DeviceFrameType::iphone17Pro;
    ExportSettings phone = onBackground(0.2);
    phone.deviceFrameType = DeviceFrameType::iphone17Pro;
    const QRectF padded(76.8, 43.2, 1766.4, 993.6);
    const QRectF canvas(0, 0, 1920, 1080);
    // Padding 2.5 insets each side by 0.5 of the canvas, which leaves a zero rectangle at (960,
    // 540). Crop x 0.9 is held at 1 − 0.5 = 0.5; the 883.2-wide window is centred (960 − 441.6 =
    // 518.4), and the content shifts left so that its point 0.5 lands there: 518.4 − 883.2 =
    // −364.8. Width 0.05 becomes 0.1, a window 176.64 wide at 871.68.
    const Case cases[] = {
        {"padding 0.2", onBackground(0.2), {1920, 1080}, padded, padded},
        {"no background fills the canvas", noBackground, {1920, 1080}, canvas, canvas},
        {"source resolution: the canvas, crop and frame ignored", preserved, {640, 480}, canvas, canvas},
        {"padding 2.5 collapses to the centre", onBackground(2.5), {1920, 1080}, {960, 540, 0, 0}, {960, 540, 0, 0}},
        {"padding 3 stays collapsed", onBackground(3), {1920, 1080}, {960, 540, 0, 0}, {960, 540, 0, 0}},
        {"a negative padding never grows past the canvas", onBackground(-0.5), {1920, 1080}, canvas, canvas},
        {"a padding that is not a number is none", onBackground(NAN), {1920, 1080}, canvas, canvas},
        {"crop x 0.9 width 0.5 starts at 0.5", cropped({0.9, 0, 0.5, 1}), {1920, 1080}, {518.4, 43.2, 883.2, 993.6},
         {-364.8, 43.2, 1766.4, 993.6}},
        {"crop width 0.05 widens to 0.1", cropped({0, 0, 0.05, 1}), {1920, 1080}, {871.68, 43.2, 176.64, 993.6},
         {871.68, 43.2, 1766.4, 993.6}},
        // The whole phone, bezel included, fits the 1766.4 x 993.6 box.
        {"device frame", phone, {1179, 2556}, {735.40067, 53.08237, 449.19866, 973.83526},
         {735.40067, 53.08237, 449.19866, 973.83526}},
    };
    for (const Case& c : cases) {
        const ExportVideoLayout layout = videoLayout(c.settings, c.source, {1920, 1080});
        expectRect(layout.videoRect, c.videoRect, c.name + ": video");
        expectRect(layout.contentRect, c.contentRect, c.name + ": content");
    }
}

// The scale is the output's window width over the preview's, both padded alike; the default
// preview gives 1440 × 0.92 = 1324.8.
TEST(ExportFrameGeometry, PreviewPointsToOutputPixels) {
    ExportSettings settings = onBackground(0.2);
    // An unknown preview is 1440 x 900, whose video window is 1324.8 wide.
    EXPECT_NEAR(previewToOutputScale(settings, {1920, 1080}, {1920, 1080}), 1766.4 / 1324.8, 1e-9);
    // A 960-point preview pads to 883.2 and a 3840-pixel output to 3532.8, which is four pixels
    // per point.
    settings.sourcePreviewWidth = 960;
    settings.sourcePreviewHeight = 540;
    EXPECT_NEAR(previewToOutputScale(settings, {1920, 1080}, {3840, 2160}), 4, 1e-9);
}

TEST(ExportFrameGeometry, ZoomedVideoPlacement) {
    struct Case {
        std::string name;
        double zoom, centerX, centerY;
        QSizeF size;
        QPointF offset;
    };
    const QRectF window(76.8, 43.2, 1766.4, 993.6);
    // The offset is (0.5 − centre) × window × zoom, so 0.25 × 1766.4 × 2 = 883.2 to the left. Zoom
    // 0.5 is held at 1, and centres 1.4 and −1 are held at 1 and 0, giving −883.2 and +496.8.
    const Case cases[] = {
        {"zoom 2 at the middle", 2, 0.5, 0.5, {3532.8, 1987.2}, {0, 0}},
        {"zoom 2 at (0.75, 0.5) moves left by half the window", 2, 0.75, 0.5, {3532.8, 1987.2}, {-883.2, 0}},
        {"zoom below 1 and a centre past the edge are held", 0.5, 1.4, -1, {1766.4, 993.6}, {-883.2, 496.8}},
    };
    for (const Case& c : cases) {
        const ZoomedVideoPlacement placement = zoomedVideoPlacement(window, window, c.zoom, c.centerX, c.centerY);
        EXPECT_NEAR(placement.size.width(), c.size.width(), 1e-6) << c.name;
        EXPECT_NEAR(placement.size.height(), c.size.height(), 1e-6) << c.name;
        EXPECT_NEAR(placement.offset.x(), c.offset.x(), 1e-6) << c.name;
        EXPECT_NEAR(placement.offset.y(), c.offset.y(), 1e-6) << c.name;
    }
    // The preview canvas's zoomed player: an 800-point window, no crop.
    const QRectF preview(0, 0, 800, 450);
    const Case previewCases[] = {
        {"zoom 2 at (0.25, 0.5) brings a quarter across to the middle", 2, 0.25, 0.5, {1600, 900}, {400, 0}},
        {"zoom 0.5 is placed as 1", 0.5, 0.5, 0.5, {800, 450}, {0, 0}},
        {"centre -0.2 acts as 0, 1.3 as 1", 1, -0.2, 1.3, {800, 450}, {400, -225}},
        {"a zoom that is not a number is 1", NAN, 0.5, 0.5, {800, 450}, {0, 0}},
        {"a centre that is not a number is the middle", 2, NAN, NAN, {1600, 900}, {0, 0}},
    };
    // Exact equality holds here because 800, 450 and their halves are exact in binary, unlike
    // 1766.4.
    for (const Case& c : previewCases) {
        const ZoomedVideoPlacement placement = zoomedVideoPlacement(preview, preview, c.zoom, c.centerX, c.centerY);
        EXPECT_EQ(placement.size, c.size) << c.name;
        EXPECT_EQ(placement.offset, c.offset) << c.name;
    }
    // A crop moves the content with the zoom: twice its distance from the window.
    const QRectF content(-364.8, 43.2, 1766.4, 993.6);
    const QRectF cropWindow(518.4, 43.2, 883.2, 993.6);
    // The content's centre is at 518.4 and the window's at 960; zoom 2 doubles that gap to give
    // the offset.
    EXPECT_NEAR(zoomedVideoPlacement(cropWindow, content, 2, 0.5, 0.5).offset.x(), 2 * (518.4 - 960), 1e-6);
}

}  // namespace
}  // namespace kestrova
