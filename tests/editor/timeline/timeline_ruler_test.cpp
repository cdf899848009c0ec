#include "editor/timeline/timeline_ruler.h"
#include "segment_timeline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;

TEST(TimelineRulerTest, TicksStepByTheDurationOverTenTimesTheZoomUpToTheWholeDuration) {
    struct Case {
        double duration;
        double zoom;
        std::size_t count;
        int step;
        int last;
    };
    const Case cases[] = {
        {100, 1, 11, 10, 100},  // the end itself is a multiple of the step
        {95.5, 1, 11, 9, 90},   // 95 is not
        {125, 1.5, 16, 8, 120},
        {100, 2, 21, 5, 100},
        {100, 20, 101, 1, 100},
        {9.9, 1, 10, 1, 9},     // under 10 s: every second
        {100, 0.01, 2, 100, 100},  // the divisor is at least 1
        {0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s at zoom " << c.zoom);
        const std::vector<int> ticks = rulerTickValues(c.duration, c.zoom);
        ASSERT_EQ(ticks.size(), c.count);
        EXPECT_EQ(ticks.front(), 0);
        EXPECT_EQ(ticks[1 % ticks.size()] - ticks[0], ticks.size() > 1 ? c.step : 0);
        EXPECT_EQ(ticks.back(), c.last);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(rulerTickValues(nan, 1).empty());
    EXPECT_TRUE(rulerTickValues(100, infinity).empty());
    EXPECT_TRUE(rulerTickValues(-3, 1).empty());
}

TEST(TimelineRulerTest, LabelsAreWholeMinutesAndSecondsNeverFoldedIntoHours) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"}, {75, "01:15"}, {59.99, "00:59"}, {3725, "62:05"}, {6000, "100:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(rulerLabel(seconds), QString::fromLatin1(text)) << seconds;
}

// The ticks of a 100 s recording at W 1000: every 10 s, at x 30 + 94 k.
TEST_F(SegmentTimelineTest, RulerMarksAndLabelsSitAtTheirTicksInTheRulerBand) {
    v.currentTime = 55;  // the playhead out of the way, at x 547
    timeline->refresh();
    const QImage image = picture();
    const QColor background = image.pixelColor(77, 23);
    const QColor aboveLabels = image.pixelColor(77, 5);
    // Each mark is 1 pt wide at its tick, from y 19 to 25.
    for (int tick = 0; tick <= 10; ++tick) {
        const int x = 30 + 94 * tick;
        SCOPED_TRACE(tick);
        EXPECT_LT(image.pixelColor(x, 23).lightness(), background.lightness());
        EXPECT_EQ(image.pixelColor(x + 2, 23), background);
        EXPECT_EQ(image.pixelColor(x, 5), aboveLabels);  // nothing above the label
    }
    // The label "00:50" is centred on its tick (x 500) around y 16, above
    // the mark's row.
    int left = -1;
    int right = -1;
    int top = 24;
    int bottom = -1;
    for (int y = 0; y < 19; ++y) {
        for (int x = 460; x < 540; ++x) {
            if (image.pixelColor(x, y).lightness() >= background.lightness() - 40) continue;
            if (left < 0 || x < left) left = x;
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right + 1) / 2.0, 500, 1.5);
    EXPECT_GE(top, 9);
    EXPECT_LE(top, 13);
    EXPECT_GT(right - left, 15);
    testing::saveScreenshot(timeline.get(), "timeline_ruler");
}

}  // namespace
}  // namespace kestrova
