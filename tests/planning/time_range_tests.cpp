/*
 * Tests for the planning module's time arithmetic. They cover merging, clipping and subtracting
 * ranges, a stable sort whose comparator treats near-equal keys as ties, and the export time map.
 * That map turns clips, trims and a head and tail cut into kept pieces with an output duration,
 * and maps output times back to source times. The cases together fix a tolerance of 0.0001 s: a
 * span or gap of that length or less counts as nothing. Each table row's name is streamed into its
 * expectations so a failing row can be identified.
 */
#include "planning/auto_camera_overlay_plan.h"
#include "planning/export_time_map.h"
#include "planning/time_range.h"
#include "planning/tolerant_stable_sort.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {

// How a failing expectation prints a range.
void PrintTo(const TimeRange& range, std::ostream* os) { *os << "(" << range.start << ", " << range.end << ")"; }

namespace {

using Ranges = std::vector<TimeRange>;

// Both AutoZoomGenerator and AutoCameraOverlayPlan expose mergedRanges, and both are held to the
// same table, so they must agree row for row. For the unsorted chain, sorting by start gives
// {0,1},{0.5,5},{4,6}; 0.5 lies inside the first, giving {0,5}, and 4 lies inside that, giving
// {0,6}.
TEST(MergedRanges, OrdersDropsAndJoinsWithinTheTolerance) {
    struct Case {
        const char* name;
        Ranges input;
        Ranges expected;
    };
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"swapped pair", {{5, 2}}, {{2, 5}}},
        {"0.0001 s is dropped, 0.0002 s stays", {{1, 1.0001}, {3, 3.0002}}, {{3, 3.0002}}},
        {"gap of half the tolerance joins", {{0, 1}, {1.00005, 2}}, {{0, 2}}},
        {"gap of twice the tolerance stays", {{0, 1}, {1.0002, 2}}, {{0, 1}, {1.0002, 2}}},
        {"inner span disappears", {{0, 10}, {2, 3}}, {{0, 10}}},
        {"unsorted chain", {{4, 6}, {0, 1}, {0.5, 5}}, {{0, 6}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoZoomGenerator::mergedRanges(c.input), c.expected) << c.name;
        EXPECT_EQ(AutoCameraOverlayPlan::mergedRanges(c.input), c.expected) << c.name;
    }
}

TEST(RangeArithmetic, ClipsAndSubtractsWithoutSlivers) {
    // Each range is cut to [1, 10]: {0,2} becomes {1,2}, {9,12} becomes {9,10}, and the 0.00005 s
    // span is dropped as a sliver.
    EXPECT_EQ(AutoZoomGenerator::clippedRanges(Ranges{{0, 2}, {3, 5}, {5.5, 5.50005}, {9, 12}}, 1, 10),
              (Ranges{{1, 2}, {3, 5}, {9, 10}}));
    // Clipping {0,1} to start at 0.99995 leaves 0.00005 s, under the tolerance, so nothing
    // remains.
    EXPECT_EQ(AutoZoomGenerator::clippedRanges(Ranges{{0, 1}}, 0.99995, 5), Ranges{});

    struct Case {
        const char* name;
        Ranges blocked;
        double lower;
        double upper;
        Ranges expected;
    };
    // subtractingRanges returns the parts of [lower, upper] that no blocked range covers. In the
    // unmerged row, {2,3} and {2.5,4} join into {2,4}, leaving {0,2},{4,7},{8,10}. A block
    // reaching only 0.00005 s into the span is ignored. In the last row, both leftovers
    // ({0,0.0001} and {9.99995,10}) are at or under the tolerance.
    const std::vector<Case> cases{
        {"nothing blocked", {}, 0, 10, {{0, 10}}},
        {"span of the tolerance or less", {}, 3, 3.00009, {}},
        {"hole in the middle", {{4, 6}}, 0, 10, {{0, 4}, {6, 10}}},
        {"unmerged blocks are merged first", {{7, 8}, {2, 3}, {2.5, 4}}, 0, 10, {{0, 2}, {4, 7}, {8, 10}}},
        {"covered", {{-1, 11}}, 0, 10, {}},
        {"touching at the edge leaves the span whole", {{10, 12}, {-3, 0.00005}}, 0, 10, {{0, 10}}},
        {"remainders of the tolerance or less vanish", {{0.0001, 9.99995}}, 0, 10, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoZoomGenerator::subtractingRanges(c.blocked, c.lower, c.upper), c.expected) << c.name;
    }
}

// Times are (i*7919)%100 plus 0, 0.00004 or 0.00008 chosen by i%3. For example, i=0 gives 0 and
// i=100 gives 0.00004. The comparator treats times less than 0.0001 apart as equal, so items
// sharing an integer part tie and must keep ascending order.
TEST(TolerantStableSort, KeepsEqualElementsInOrderAndSortsLargeInputs) {
    struct Item {
        double time;
        int order;
    };
    std::vector<Item> items;
    for (int i = 0; i < 1000; ++i) items.push_back({double((i * 7919) % 100) + ((i % 3) * 0.00004), i});
    tolerantStableSort(items, [](const Item& a, const Item& b) { return a.time < b.time - 0.0001; });
    for (size_t i = 1; i < items.size(); ++i) {
        // Floor compares the integer part, because the added fractions never exceed 0.00008, which
        // is below the comparator's tolerance.
        ASSERT_LE(std::floor(items[i - 1].time), std::floor(items[i].time));
        if (std::floor(items[i - 1].time) == std::floor(items[i].time)) {
            ASSERT_LT(items[i - 1].order, items[i].order);  // within tolerance: input order
        }
    }
}

// Each call gets a fresh random id; start and end are stored as given, unordered if the caller
// swaps them.
TimelineClip clip(double start, double end, double speed) {
    TimelineClip c;
    c.id = QUuid::createUuid();
    c.startTime = start;
    c.endTime = end;
    c.speed = speed;
    return c;
}

// Builds a trim segment with its own fresh id.
EditSegment trim(double start, double end) {
    EditSegment s;
    s.id = QUuid::createUuid();
    s.type = SegmentType::trim;
    s.startTime = start;
    s.endTime = end;
    return s;
}

using Pieces = std::vector<ExportTimelineClip>;

// The kept span runs from head to tail, or to duration when tail is 0, negative or beyond it.
// outputDuration sums each piece's length divided by its speed. In the clamped row, speed 20
// becomes 8 (4/8 = 0.5 s), and 0 and -2 both become 0.1 (1/0.1 = 10 s each). A swapped trim {6,4}
// cuts [4,6], leaving 2+2 = 4 s at speed 2. trim(3.0001,5) leaves a 0.0001 s sliver of clip(3,5),
// which is dropped.
TEST(ExportTimeMap, BuildsKeptPiecesWithClampedSpeeds) {
    struct Case {
        const char* name;
        std::vector<TimelineClip> clips;
        std::vector<EditSegment> trims;
        double head;
        double tail;
        double duration;
        Pieces expected;
        double outputDuration;
    };
    const std::vector<Case> cases{
        {"no clips: whole span at speed 1", {}, {}, 0, 0, 10, {{0, 10, 1}}, 10},
        {"negative tail trim means none", {}, {}, 0, -1, 10, {{0, 10, 1}}, 10},
        {"tail beyond the duration", {}, {}, 2, 30, 10, {{2, 10, 1}}, 8},
        {"head beyond the kept end", {}, {}, 12, 8, 10, {}, 0},
        {"speeds clamped", {clip(0, 4, 20), clip(4, 5, 0), clip(5, 6, -2)}, {}, 0, 0, 10,
         {{0, 4, 8}, {4, 5, 0.1}, {5, 6, 0.1}}, 0.5 + 10 + 10},
        {"clips outside or straddling the kept span", {clip(0, 1, 1), clip(1.5, 3, 1), clip(9.5, 12, 1)}, {}, 2, 9,
         10, {{2, 3, 1}}, 1},
        {"slivers", {clip(0, 0.0001, 1), clip(1, 1.0002, 1)}, {}, 0, 0, 10, {{1, 1.0002, 1}}, 0.0002},
        {"sorted by start, equal starts in given order", {clip(5, 6, 2), clip(0, 1, 1), clip(2, 3, 1), clip(2, 2.5, 4)},
         {}, 0, 0, 10, {{0, 1, 1}, {2, 3, 1}, {2, 2.5, 4}, {5, 6, 2}}, 1 + 1 + 0.125 + 0.5},
        {"trim splits a clip; swapped trim acts ordered", {clip(0, 10, 2)}, {trim(6, 4)}, 0, 0, 10,
         {{0, 4, 2}, {6, 10, 2}}, 4},
        {"trim covering a clip, trim leaving a sliver", {clip(0, 2, 1), clip(3, 5, 1)}, {trim(-1, 2.5), trim(3.0001, 5)},
         0, 0, 10, {}, 0},
        {"trims 0.00005 s apart act as one", {clip(0, 10, 1)}, {trim(2, 3), trim(3.00005, 4)}, 0, 0, 10,
         {{0, 2, 1}, {4, 10, 1}}, 8},
    };
    for (const Case& c : cases) {
        const ExportTimeMap map = buildExportTimeMap(c.clips, c.trims, c.head, c.tail, c.duration);
        EXPECT_EQ(map.clips, c.expected) << c.name;
        // A tolerance of 1e-9 rather than exact equality, since the duration is a sum of
        // quotients.
        EXPECT_NEAR(map.outputDuration, c.outputDuration, 1e-9) << c.name;
    }
}

// The pieces occupy output 0–2 (4 s at speed 2) and 2–5. Output 1 maps to 0+1*2 = 2, and output 3
// maps to 6+(3-2)*1 = 7. Times before 0 or past the end clamp to the first start and the last end.
// An output within the tolerance of a piece's end maps to the next piece's start. An empty map
// gives nullopt.
TEST(ExportTimeMap, MapsOutputTimesBackToSourceTimes) {
    const Pieces map{{0, 4, 2.0}, {6, 9, 1.0}};
    // Built from matching clips so that output (4/2 + 3/1 = 5) belongs to the same pieces as the
    // hand-written map.
    const double output = buildExportTimeMap({clip(0, 4, 2), clip(6, 9, 1)}, {}, 0, 0, 10).outputDuration;
    EXPECT_EQ(output, 5);
    EXPECT_EQ(sourceTimeForOutputTime(-1, map, output), 0);
    EXPECT_EQ(sourceTimeForOutputTime(1, map, output), 2);
    EXPECT_EQ(sourceTimeForOutputTime(3, map, output), 7);
    EXPECT_EQ(sourceTimeForOutputTime(4.99995, map, output), 9);
    EXPECT_EQ(sourceTimeForOutputTime(6, map, output), 9);
    EXPECT_EQ(sourceTimeForOutputTime(1.99995, map, output), 6);  // within the tolerance of a piece's end
    EXPECT_EQ(sourceTimeForOutputTime(1, {}, 0), std::nullopt);
}

}  // namespace
}  // namespace kestrova
