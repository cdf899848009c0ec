/*
 * Checks the trim handles and the trimmed-range overlay of the segment timeline. It first tests
 * the pure geometry of the handle rectangles and the overlay layout for a content width of 1000.
 * It then sends pointer presses, moves and releases through a SegmentTimelineTest fixture, whose
 * view model v, seek log and deselect counter record the effects. A drag changes v.headTrim or
 * v.tailTrim, seeks on every change and on release, and can snap to markers, while a tap only
 * toggles a handle's selection. Both kinds of test use the same axis, from x 30 to 970, at 9.4 pt
 * per second for 100 s.
 */
#include "editor/model/editor_test_support.h"
#include "editor/timeline/trim_handles.h"
#include "editor/timeline/trimmed_range_overlay.h"
#include "segment_timeline_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;
constexpr TrimHandleSelection head = TrimHandleSelection::head;
constexpr TrimHandleSelection tail = TrimHandleSelection::tail;

TEST(TrimHandleGeometryTest, HandlesStandOutsideTheirTrimLinesAndInsideTheContent) {
    struct Case {
        TrimHandleSelection end;
        double trimX;
        double left;
    };
    // Handles are 18 pt wide and run 166 pt down from y 24. A head handle ends at its trim line
    // (left = trimX − 18, so 500 gives 482), a tail handle starts at its line, and both are held
    // between 0 and 1000 − 18 = 982.
    const Case cases[] = {
        {head, 30, 12},    // no head trim: the right edge on the start of the axis
        {tail, 970, 970},  // no tail trim: the left edge on the end of the axis
        {head, 500, 482},
        {tail, 500, 500},
        {head, 10, 0},     // never leaves the content
        {tail, 995, 982},
    };
    for (const Case& c : cases) {
        const QRectF rect = TrimHandleGeometry::rect(c.end, c.trimX, 1000);
        EXPECT_DOUBLE_EQ(rect.left(), c.left) << c.trimX;
        EXPECT_DOUBLE_EQ(rect.width(), 18);
        EXPECT_DOUBLE_EQ(rect.top(), 24);
        EXPECT_DOUBLE_EQ(rect.height(), 166);
    }
}

// W 1000, D 100: x = 30 + 9.4 t, the axis ends at 970.
TEST(TrimmedRangeOverlayLayoutTest, StripesAndBadgesFollowTheTrims) {
    SegmentTimelineState idle;
    SegmentTimelineState draggingHead;
    draggingHead.isDraggingHeadTrim = true;
    struct Case {
        const char* name;
        double headTrim;
        double tailTrim;
        const SegmentTimelineState& state;
        double headStripes;
        double tailStripes;
        std::optional<double> inBadgeX;
        std::optional<double> outBadgeX;
    };
    // 70 / 9.4 s puts the head line at 30 + 70 = 100.
    const double headAt100 = 70 / 9.4;
    // Head stripes run from the content edge to the head line, and tail stripes run from the tail
    // line to 1000: a tail trim of 80 s puts the line at 30 + 752 = 782 and gives 218 pt of
    // stripes. Badges sit 70 pt outside their lines but at least 54 pt inside the axis, so an In
    // badge at 100 − 70 = 30 moves to 84 and an Out badge at 923 + 70 moves to 916. A head area of
    // 27.26 pt, under 28, gets no In badge.
    const Case cases[] = {
        {"head line at x 100 while dragged", headAt100, 0, draggingHead, 100, 0, 84, std::nullopt},
        {"badges only while dragged", headAt100, 0, idle, 100, 0, std::nullopt, std::nullopt},
        {"a cut too small to count", 0.00005, 0, idle, 0, 0, std::nullopt, std::nullopt},
        {"a tail trim at the end cuts nothing", 0, 100, idle, 0, 0, std::nullopt, std::nullopt},
        {"a tail trim just before the end", 0, 99.999, idle, 0, 30.0094, std::nullopt, std::nullopt},
        {"head area under 28 pt: no In badge", 2.9, 80, draggingHead, 57.26, 218, std::nullopt, 852},
        {"the Out badge keeps 54 pt from the axis end", 0, 95, draggingHead, 0, 77, std::nullopt, 916},
        {"a tail trim before the head trim is drawn at the head line", 50, 40, idle, 500, 500, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto layout = TrimmedRangeOverlayLayout::make(100, c.headTrim, c.tailTrim, c.state, 1000);
        EXPECT_NEAR(layout.headStripeWidth, c.headStripes, 1e-6) << c.name;
        EXPECT_NEAR(layout.tailStripeWidth, c.tailStripes, 1e-6) << c.name;
        // Whatever the trims, the end line never lies before the head line.
        EXPECT_GE(layout.endX, layout.headX) << c.name;
        ASSERT_EQ(layout.inBadgeCentre.has_value(), c.inBadgeX.has_value()) << c.name;
        ASSERT_EQ(layout.outBadgeCentre.has_value(), c.outBadgeX.has_value()) << c.name;
        if (c.inBadgeX) {
            EXPECT_NEAR(layout.inBadgeCentre->x(), *c.inBadgeX, 1e-6) << c.name;
            // Both badges sit at 52% of the 166 pt handle height, measured from y 24.
            EXPECT_NEAR(layout.inBadgeCentre->y(), 24 + 0.52 * 166, 1e-9) << c.name;
        }
        if (c.outBadgeX) {
            EXPECT_NEAR(layout.outBadgeCentre->x(), *c.outBadgeX, 1e-6) << c.name;
            EXPECT_NEAR(layout.outBadgeCentre->y(), 24 + 0.52 * 166, 1e-9) << c.name;
        }
    }
    // Even a head trim too small to draw stripes shows the overlay, and so does a selected handle
    // with no trims at all.
    EXPECT_TRUE(TrimmedRangeOverlayLayout::isShown(0.00005, 0, idle));
    EXPECT_FALSE(TrimmedRangeOverlayLayout::isShown(0, 0, idle));
    SegmentTimelineState selected;
    selected.selectedTrimHandle = tail;
    EXPECT_TRUE(TrimmedRangeOverlayLayout::isShown(0, 0, selected));
}

class TrimHandlesTest : public SegmentTimelineTest {
protected:
    // Presses at y 70 fall inside the handles, which span y 24 to 190.
    static constexpr int laneY = 70;

    // Drags from `from` through `to` in steps of 10 pt at most.
    void drag(int from, int to) {
        press({from, laneY});
        // Integer division gives one move per 10 pt and at least one move: 21 to 214 takes 19
        // moves of about 10.2 pt, each on an integer x.
        const int steps = std::max(std::abs(to - from) / 10, 1);
        for (int i = 1; i <= steps; ++i) moveTo({from + (to - from) * i / steps, laneY});
        release({to, laneY});
    }
    std::optional<TrimHandleSelection> selectedHandle() const { return timeline->state().selectedTrimHandle; }
};

TEST_F(TrimHandlesTest, TheHeadHandleSpans12To30AndATapTogglesItWithoutSeeking) {
    // With no head trim the head handle spans x 12 to 30, so both 12 and 29 hit it, and the second
    // tap deselects it.
    click({12, laneY});
    EXPECT_EQ(selectedHandle(), head);
    click({29, laneY});
    EXPECT_EQ(selectedHandle(), std::nullopt);
    EXPECT_TRUE(seeks.empty());
    // Either side of the handle is the timeline's own click, which seeks.
    click({11, 30});
    click({31, 30});
    EXPECT_EQ(seeks.size(), 2u);
    EXPECT_EQ(selectedHandle(), std::nullopt);
}

TEST_F(TrimHandlesTest, ATapSelectsTheHandleAloneAndASecondTapOnlyDeselectsIt) {
    const auto reselectEverything = [this] {
        v.selectedMarkerID = QUuid::createUuid();
        v.selectedAnnotationID = QUuid::createUuid();
        v.selectedSegment = testing::segment(SegmentType::zoom, 10, 20);
        v.selectedClip = testing::clip(0, 100);
    };
    reselectEverything();
    // A movement under 10 pt is still a tap.
    press({979, laneY});
    moveTo({988, laneY});
    release({988, laneY});
    EXPECT_EQ(selectedHandle(), tail);
    // Selecting a handle calls deselectAll once and clears the marker, annotation, segment and
    // clip selections.
    EXPECT_EQ(deselectAlls, 1);
    EXPECT_FALSE(v.selectedMarkerID || v.selectedAnnotationID || v.selectedSegment || v.selectedClip);

    // The other handle takes the selection over.
    click({21, laneY});
    EXPECT_EQ(selectedHandle(), head);
    // Switching to the other handle deselects everything again.
    EXPECT_EQ(deselectAlls, 2);

    reselectEverything();
    // A tap on the handle that is already selected only deselects it: no deselectAll, the other
    // selections stay, nothing seeks and the trims stay at 0.
    click({21, laneY});
    EXPECT_EQ(selectedHandle(), std::nullopt);
    EXPECT_EQ(deselectAlls, 2);
    EXPECT_TRUE(v.selectedMarkerID && v.selectedAnnotationID && v.selectedSegment && v.selectedClip);
    EXPECT_TRUE(seeks.empty());
    EXPECT_DOUBLE_EQ(v.headTrim, 0);
    EXPECT_DOUBLE_EQ(v.tailTrim, 0);
}

TEST_F(TrimHandlesTest, DragsKeepHalfASecondOfKeptRangeAndTheTailNeverStoresZero) {
    struct Case {
        const char* name;
        TrimHandleSelection end;
        double headTrim;
        double tailTrim;
        int toX;
        double expectedHead;
        double expectedTail;
    };
    // A drag keeps at least 0.5 s between the head and the end of the kept range: a head dragged
    // past a tail line at 60 stops at 59.5, and a tail dragged past a head of 40 stops at 40.5. A
    // tail dragged to the end stores 100, not 0, and a head dragged into the inset stops at 0.
    const Case cases[] = {
        {"head past the end, no tail trim", head, 0, 0, 1000, 99.5, 0},
        {"head past the tail handle", head, 0, 60, 1000, 59.5, 60},
        {"tail to the end of the recording", tail, 0, 50, 1000, 0, 100},
        {"tail past the head handle", tail, 40, 0, 0, 40, 40.5},
        {"head into the inset", head, 30, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        v.headTrim = c.headTrim;
        v.tailTrim = c.tailTrim;
        seeks.clear();
        timeline->refresh();
        const TimeAxis axis = timeline->axis();
        // A drag starts on the handle's centre, 9 pt outside its trim line: left of the head line,
        // or right of the tail line at the kept range's end.
        const int from = c.end == head ? int(axis.xPosition(c.headTrim)) - 9
                                       : int(axis.xPosition(keptRangeEnd(100, c.tailTrim))) + 9;
        drag(from, c.toX);
        EXPECT_DOUBLE_EQ(v.headTrim, c.expectedHead) << c.name;
        EXPECT_DOUBLE_EQ(v.tailTrim, c.expectedTail) << c.name;
        // Every change event seeks to the trim point, and so does the end.
        const double trim = c.end == head ? c.expectedHead : c.expectedTail;
        // The last two seeks, one for the final change and one for the release, both go to the
        // final trim, and the playhead is left there.
        ASSERT_GE(seeks.size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(seeks.back(), trim) << c.name;
        EXPECT_DOUBLE_EQ(seeks[seeks.size() - 2], trim) << c.name;
        EXPECT_DOUBLE_EQ(v.currentTime, trim) << c.name;
        EXPECT_FALSE(timeline->state().isDraggingHeadTrim || timeline->state().isDraggingTailTrim) << c.name;
        // The handle stays selected after its drag.
        EXPECT_EQ(selectedHandle(), c.end) << c.name;
    }
}

TEST_F(TrimHandlesTest, EveryChangeOfADragSeeksOnce) {
    press({21, laneY});
    moveTo({40, laneY});
    moveTo({60, laneY});
    moveTo({80, laneY});
    ASSERT_EQ(seeks.size(), 3u);
    EXPECT_DOUBLE_EQ(seeks[0], timeAt(49));
    EXPECT_DOUBLE_EQ(seeks[2], timeAt(89));
    EXPECT_DOUBLE_EQ(v.headTrim, timeAt(89));
    EXPECT_TRUE(timeline->state().isDraggingHeadTrim);
    release({80, laneY});
    // The release adds one final seek.
    EXPECT_EQ(seeks.size(), 4u);
}

TEST_F(TrimHandlesTest, AHeadDragSnapsToAMarkerAndTheGuideGoesAtTheEnd) {
    v.markers = {TimelineMarker{QUuid::createUuid(), 20, QStringLiteral("Intro")}};
    timeline->refresh();
    // The handle's centre at 214 puts the line at 223, time 20.53: within
    // the tolerance of 0.85 s.
    press({21, laneY});
    moveTo({100, laneY});
    moveTo({214, laneY});
    // The line at 223 is 20.53 s, within 8 pt ÷ 9.4 pt/s ≈ 0.85 s of the marker at 20, so the trim
    // snaps to 20 and the snap guide records it.
    EXPECT_DOUBLE_EQ(v.headTrim, 20);
    EXPECT_EQ(timeline->state().activeSnapTime, 20);
    release({214, laneY});
    // Releasing the drag clears the guide.
    EXPECT_EQ(timeline->state().activeSnapTime, std::nullopt);

    // Moved a point at a time, the trim point never holds itself in place.
    press({211, laneY});
    // Every move starts near the snapped 20 s, yet the final trim follows the pointer to the line
    // at 239 instead of staying on the marker.
    for (int x = 212; x <= 230; ++x) moveTo({x, laneY});
    release({230, laneY});
    EXPECT_DOUBLE_EQ(v.headTrim, timeAt(239));

    // With snapping off, the same drag leaves the trim at the time under the line.
    v.snappingEnabled = false;
    v.headTrim = 0;
    timeline->refresh();
    drag(21, 214);
    EXPECT_DOUBLE_EQ(v.headTrim, timeAt(223));
}

TEST_F(TrimHandlesTest, OnARecordingShorterThanTheMinimumTheSeeksStayInsideIt) {
    // On a 0.3 s recording the half-second minimum is longer than the recording: the tail stays at
    // 0.5, the head cannot leave 0, and every seek stays within 0.3 s.
    v.duration = 0.3;
    timeline->refresh();
    drag(979, 500);
    EXPECT_DOUBLE_EQ(v.tailTrim, 0.5);
    drag(21, 500);
    EXPECT_DOUBLE_EQ(v.headTrim, 0);
    ASSERT_FALSE(seeks.empty());
    for (double seek : seeks) EXPECT_LE(seek, 0.3);
    EXPECT_DOUBLE_EQ(seeks.back(), 0);
}

TEST_F(TrimHandlesTest, ADragShowsBothBadgesAndTheStripesTakeNoPresses) {
    v.headTrim = 70 / 9.4;  // line at x 100
    v.tailTrim = 80;        // line at x 782
    timeline->refresh();
    // The trimmed range eases to the new trims first.
    ASSERT_TRUE(testing::waitUntil([&] { return !timeline->motions().isMoving(); }));
    // 91 is the centre of the head handle whose line is at 100; the move to 120 puts the line at
    // 129.
    press({91, laneY});
    moveTo({110, laneY});
    moveTo({120, laneY});
    EXPECT_TRUE(timeline->state().isDraggingHeadTrim);
    testing::saveScreenshot(timeline.get(), "timeline_trim_drag");
    const QImage during = picture();
    release({120, laneY});
    const QImage after = picture();
    // The "In" badge 70 pt before the new line at x 129 would come closer
    // than 54 pt to the start of the axis: it stands at 84. The "Out" badge
    // stands at 852. Both go with the drag.
    const auto layout = TrimmedRangeOverlayLayout::make(100, v.headTrim, v.tailTrim, timeline->state(), 1000);
    EXPECT_FALSE(layout.inBadgeCentre || layout.outBadgeCentre);
    const QPoint inBadge(84, int(24 + 0.52 * 166));
    const QPoint outBadge(852, int(24 + 0.52 * 166));
    EXPECT_NE(during.pixelColor(inBadge), after.pixelColor(inBadge));
    EXPECT_NE(during.pixelColor(outBadge), after.pixelColor(outBadge));

    // A click on the striped head reaches the timeline's click, which seeks.
    seeks.clear();
    // x 50 lies in the head stripes but off the handle, which now spans 111 to 129. The press
    // therefore reaches the timeline, seeks once and selects no handle.
    click({50, 30});
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(selectedHandle(), std::nullopt);
}

}  // namespace
}  // namespace kestrova
