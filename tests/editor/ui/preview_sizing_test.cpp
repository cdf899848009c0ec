/*
 * Tests the preview layout helpers and the widget that uses them. Four pure functions are checked
 * against tables of cases: fitting a canvas of a given ratio above a strip reserved for the player
 * controls, picking that ratio from a setting or the video's size, turning the row's measured
 * height into a reserved height, and mapping trims and playhead to the controls' values. The last
 * test lays out a real PreviewArea and reads back the canvas and row geometries and the sizes sent
 * by canvasSizeChanged.
 */
#include "editor/window/player_controls_row.h"
#include "editor/window/preview_area.h"
#include "editor/window/preview_sizing.h"
#include "support/test_environment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// With 960×600 and 56 reserved, 544 of height is left: a wide canvas at full width is 540 high and
// fits, while a tall one is held to 544 high and so 306 wide. With no ratio the canvas takes the
// whole box left over. When the reserve exceeds the height the canvas is 0 high, and a zero width
// still leaves a height of 544.
TEST(PreviewSizingTest, TheCanvasTakesTheLargestBoxOfItsRatioAboveTheControls) {
    struct Case {
        QSizeF available;
        double reserved;
        std::optional<double> ratio;
        QSizeF canvas;
    };
    const double wide = 16.0 / 9.0;
    const double tall = 9.0 / 16.0;
    const Case cases[] = {
        {{960, 600}, 56, wide, {960, 540}},
        {{960, 600}, 56, tall, {306, 544}},
        {{1600, 1020}, 60, wide, {1600, 900}},
        {{1600, 1020}, 60, tall, {540, 960}},
        {{1600, 1020}, 60, std::nullopt, {1600, 960}},
        {{1600, 40}, 60, wide, {1600, 0}},
        {{0, 600}, 56, wide, {0, 544}},
    };
    for (const Case& c : cases) {
        const QSizeF fitted = fittedCanvasSize(c.available, c.reserved, c.ratio);
        EXPECT_NEAR(fitted.width(), c.canvas.width(), 1e-9);
        EXPECT_NEAR(fitted.height(), c.canvas.height(), 1e-9);
    }
}

// Fixed settings give their ratio whatever size is passed; only "original" reads the size. A zero
// height gives no ratio, and the 100 by 0.5 size is expected to give 100.
TEST(PreviewSizingTest, TheOriginalAspectIsTheVideosOnceKnown) {
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::ratio16x9, {}), 1.7777777777777777);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::ratio9x16, {}), 0.5625);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::ratio4x3, {}), 1.3333333333333333);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::ratio1x1, {}), 1.0);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::ratio21x9, {}), 2.3333333333333335);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::original, {1920, 1080}), 1920.0 / 1080.0);
    EXPECT_DOUBLE_EQ(*canvasAspectRatio(CaptureAspectRatio::original, {100, 0.5}), 100.0);
    EXPECT_FALSE(canvasAspectRatio(CaptureAspectRatio::original, {0, 0}));
    EXPECT_FALSE(canvasAspectRatio(CaptureAspectRatio::original, {1920, 0}));
}

TEST(PreviewSizingTest, TheReservedHeightFollowsTheRowInWholePointsAndNeverBelow56) {
    double reserved = 56;
    std::vector<double> stored;
    for (double measured : {44.2, 61.3, 61.9, 62.4, 62.6}) {
        // The height rounds up to a whole point and is returned only when it differs from the
        // current reserve and is at least 56. So 44.2 gives nothing, 61.3 gives 62, 61.9 repeats
        // 62 and gives nothing, 62.4 gives 63, and 62.6 gives nothing.
        if (const std::optional<double> height = playerControlsReservedHeight(measured, reserved)) {
            reserved = *height;
            stored.push_back(reserved);
        }
    }
    EXPECT_EQ(stored, (std::vector<double>{62, 63}));
}

TEST(PreviewSizingTest, TheControlsShowThePlayheadWithinTheKeptRange) {
    struct Case {
        double head, tail, duration, time;
        PlayerControlsValues values;
    };
    // For head 2, tail 8, duration 10 and time 5: start 2, span 8−2 = 6, elapsed 5−2 = 3, progress
    // 3/6 = 0.5. Times outside the kept range hold elapsed to 0 or to the span. A zero span gives
    // a progress of 0.
    const Case cases[] = {
        {2, 8, 10, 5, {2, 6, 3, 0.5}},
        {2, 8, 10, 1, {2, 6, 0, 0}},
        {2, 8, 10, 9, {2, 6, 6, 1}},
        {0, 0, 10, 4, {0, 10, 4, 0.4}},     // no tail trim
        {-1, 20, 10, 4, {0, 10, 4, 0.4}},   // held to the recording
        {12, 0, 10, 11, {12, 0, 0, 0}},     // a head trim beyond the end
    };
    for (const Case& c : cases) {
        const PlayerControlsValues values = playerControlsValues(c.head, c.tail, c.duration, c.time);
        EXPECT_DOUBLE_EQ(values.start, c.values.start);
        EXPECT_DOUBLE_EQ(values.span, c.values.span);
        EXPECT_DOUBLE_EQ(values.elapsed, c.values.elapsed);
        EXPECT_DOUBLE_EQ(values.progress, c.values.progress);
    }
}

// The area owns both widgets it is given; the bar sits inside the controls row, whose height comes
// from the reserve rather than from the bar.
TEST(PreviewSizingTest, ThePreviewAreaPutsTheCanvasOnTopAndTheRowDirectlyBelow) {
    auto* canvas = new QWidget;
    auto* bar = new QWidget;
    bar->setFixedHeight(20);
    PreviewArea area(canvas, bar);
    QSignalSpy sizes(&area, &PreviewArea::canvasSizeChanged);
    area.resize(960, 600);
    area.setAspectRatio(16.0 / 9.0);
    area.show();
    EXPECT_EQ(canvas->geometry(), QRect(0, 0, 960, 540));
    // The row is 56 high although it measures only 28, because the reserve never goes below 56.
    EXPECT_EQ(area.controlsRow()->geometry(), QRect(0, 540, 960, 56));
    EXPECT_EQ(sizes.last().first().toSizeF(), QSizeF(960, 540));

    area.setAspectRatio(9.0 / 16.0);
    // The tall canvas is centred: (960 − 306) / 2 = 327.
    EXPECT_EQ(canvas->geometry(), QRect(327, 0, 306, 544));
    // The row keeps the whole width under a tall canvas.
    EXPECT_EQ(area.controlsRow()->geometry(), QRect(0, 544, 960, 56));
    // The row asks for the bar's height and its padding of 4 above and below.
    EXPECT_EQ(area.controlsRow()->measuredHeight(), 28);

    area.setReservedHeight(80);
    // With 80 reserved, 520 of height is left and the width is 520 × 9 / 16 = 292.5. The widget
    // rounds this to 293 at x 333, while the signal carries the unrounded 292.5.
    EXPECT_EQ(canvas->geometry(), QRect(333, 0, 293, 520));
    EXPECT_NEAR(sizes.last().first().toSizeF().width(), 292.5, 1e-9);
}

}  // namespace
}  // namespace kestrova
