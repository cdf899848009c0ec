#include "editor/model/editor_test_support.h"
#include "editor/timeline/clip_ripple_items.h"
#include "editor/timeline/readout_time.h"
#include "editor/timeline/time_axis.h"
#include "editor/timeline/timeline_hit_range.h"
#include "editor/timeline/timeline_item.h"
#include "platform/style/system_colors.h"
#include "editor/timeline/timeline_layout.h"
#include "project/annotation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace kestrova {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A long shape is cut well out of sight, and a view scrolled by a little
// cuts it at the same places (so what is kept of its drawing is found again).
TEST(TimelineGeometryTest, LongShapesAreCutOutOfSightAtPlacesThatStayWhileScrolling) {
    QImage target(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    const platform::SystemColors colors = platform::SystemColors::application();
    const QRectF shape(0, 10, 500'000, 60);
    const auto partFor = [&](double left) {
        return TimelinePaintContext{painter, colors, QRectF(left, 0, 900, 200)}.visiblePart(shape);
    };
    for (const double left : {0.0, 3.5, 100.0, 1000.0, 1021.0, 250'000.0, 499'100.0}) {
        const QRectF part = partFor(left);
        EXPECT_LE(part.left(), std::max(shape.left(), left - 40)) << left;
        EXPECT_GE(part.right(), std::min(shape.right(), left + 940)) << left;
        EXPECT_LE(part.width(), 900 + 80 + 2 * 512) << left;
        EXPECT_EQ(part.top(), shape.top());
        EXPECT_EQ(part.height(), shape.height());
    }
    EXPECT_EQ(partFor(1000), partFor(1001.5));
    EXPECT_EQ(partFor(1000), partFor(1020));
    // A short shape stays whole.
    const QRectF card(200, 10, 300, 60);
    EXPECT_EQ(TimelinePaintContext({painter, colors, QRectF(0, 0, 900, 200)}).visiblePart(card), card);
}

TEST(TimelineGeometryTest, TimesAndXMapOntoTheInsetAxis) {
    struct Case {
        double width, duration, time, x;
    };
    const Case toX[] = {
        {1000, 100, 0, 30},    {1000, 100, 50, 500}, {1000, 100, 100, 970}, {1000, 100, -5, 30},
        {1000, 100, 120, 970}, {1000, 100, nan, 30},
        // Narrow content: the inset is half the width, the usable width 1.
        {40, 10, 10, 21}, {40, 10, 0, 20},
        // No duration: every time at the inset.
        {1000, 0, 0, 30}, {1000, 0, 50, 30}, {1000, -1, 5, 30}, {1000, nan, 5, 30},
    };
    for (const Case& c : toX) {
        EXPECT_DOUBLE_EQ((TimeAxis{c.duration, c.width}.xPosition(c.time)), c.x)
            << "W " << c.width << " D " << c.duration << " t " << c.time;
    }
    const Case toTime[] = {
        {1000, 100, 0, 10},  {1000, 100, 50, 500}, {1000, 100, 100, 990}, {1000, 100, 0, -40},
        {40, 10, 0, 0},      {40, 10, 0, 20},      {40, 10, 0, 40},
        {1000, 0, 0, 500},   {1000, nan, 0, 500},
    };
    for (const Case& c : toTime) {
        EXPECT_DOUBLE_EQ((TimeAxis{c.duration, c.width}.timeAtX(c.x)), c.time)
            << "W " << c.width << " D " << c.duration << " x " << c.x;
    }
    // The two are inverse on the axis.
    const TimeAxis axis{37.5, 812};
    for (double t : {0.0, 1.25, 20.0, 37.5}) EXPECT_NEAR(axis.timeAtX(axis.xPosition(t)), t, 1e-9);
}

TEST(TimelineGeometryTest, ClipsLieBackToBackInStartOrderWithoutGaps) {
    const TimelineClip late = testing::clip(10, 20);
    const TimelineClip early = testing::clip(0, 5);
    const TimelineClip backwards = testing::clip(30, 25);
    TimelineClip notANumber = testing::clip(40, 41);
    notANumber.endTime = nan;
    const ClipRipple ripple = clipRippleItems({late, early, backwards, notANumber});
    ASSERT_EQ(ripple.items.size(), 4u);
    EXPECT_EQ(ripple.items[0].id, early.id);
    EXPECT_EQ(ripple.items[0].visualStart, 0);
    EXPECT_EQ(ripple.items[0].visualEnd, 5);
    EXPECT_EQ(ripple.items[1].id, late.id);
    EXPECT_EQ(ripple.items[1].visualStart, 5);
    EXPECT_EQ(ripple.items[1].visualEnd, 15);
    // Clips ending before their start take no room.
    EXPECT_EQ(ripple.items[2].visualStart, ripple.items[2].visualEnd);
    EXPECT_EQ(ripple.items[3].visualStart, ripple.items[3].visualEnd);
    EXPECT_EQ(ripple.total, 15);

    // Equal starts keep their list order.
    const TimelineClip first = testing::clip(2, 3);
    const TimelineClip second = testing::clip(2, 4);
    const ClipRipple stable = clipRippleItems({first, second});
    EXPECT_EQ(stable.items[0].id, first.id);
    EXPECT_EQ(stable.items[1].id, second.id);
    EXPECT_EQ(clipRippleItems({}).total, 0);
}

TEST(TimelineGeometryTest, ReadoutShowsMinutesAndHundredthsWithinTheDuration) {
    struct Case {
        double time, duration;
        const char* text;
    };
    const Case cases[] = {
        {75.5, 100, "01:15.50"},
        {3725.25, 4000, "62:05.25"},
        {-1, 100, "00:00.00"},
        {0, 0, "00:00.00"},
        {nan, 10, "00:00.00"},
        // Beyond the end: the duration.
        {130, 90.5, "01:30.50"},
        // Rounded to the hundredth before the minutes are split off.
        {59.996, 100, "01:00.00"},
        {59.994, 100, "00:59.99"},
        {119.999, 200, "02:00.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatReadoutTime(c.time, c.duration), c.text) << c.time;
    }
}

TEST(TimelineGeometryTest, ScrubStartsOnlyOnEmptyLaneSpace) {
    const TimeAxis axis{100, 1000};
    // A segment from 50 s (x 500) to 60 s (x 594).
    const EditSegment segment = testing::segment(SegmentType::zoom, 50, 60);
    // A zero-length annotation at x 100 and a camera annotation at 80 s (x 782).
    Annotation text;
    text.type = AnnotationType::text;
    text.startTime = text.endTime = axis.timeAtX(100);
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.startTime = 80;
    camera.endTime = 90;
    const std::vector<EditSegment> segments{segment};
    const std::vector<Annotation> annotations{text, camera};

    const double segmentLane = TimelineLayout::segmentLaneTop + 20;
    const double annotationLane = TimelineLayout::annotationLaneTop + 20;
    const double cameraLane = TimelineLayout::cameraLaneTop + 20;
    struct Case {
        double x, y;
        bool scrubs;
    };
    const Case cases[] = {
        // 4 pt left of the segment's start blocks, 5 pt does not; likewise past its end.
        {496, segmentLane, false}, {495, segmentLane, true}, {598, segmentLane, false}, {599, segmentLane, true},
        // The lane's band includes both edges.
        {520, TimelineLayout::segmentLaneTop, false},
        {520, TimelineLayout::segmentLaneTop + TimelineLayout::laneHeight, false},
        // The zero-length annotation blocks 96 to 120 in its lane only.
        {96, annotationLane, false}, {120, annotationLane, false}, {95.5, annotationLane, true},
        {120.5, annotationLane, true}, {100, segmentLane, true}, {100, cameraLane, true},
        // The camera annotation only in the camera lane.
        {800, cameraLane, false}, {800, annotationLane, true},
        // Above and below the lanes, and in the gaps between them.
        {520, 10, true}, {520, 30, true}, {520, 186, true}, {800, 92, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canStartScrub({c.x, c.y}, axis, segments, annotations), c.scrubs) << c.x << ", " << c.y;
    }

    // Without a duration every item stands at the inset and blocks 26 to 50.
    const TimeAxis empty{0, 1000};
    EXPECT_FALSE(canStartScrub({26, segmentLane}, empty, segments, {}));
    EXPECT_FALSE(canStartScrub({50, segmentLane}, empty, segments, {}));
    EXPECT_TRUE(canStartScrub({51, segmentLane}, empty, segments, {}));
}

}  // namespace
}  // namespace kestrova
