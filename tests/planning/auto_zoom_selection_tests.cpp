/*
 * Checks the ordering, merging and selection helpers of AutoZoomGenerator on hand-built
 * candidates. The tests cover the placement and selection sort orders with their 0.0001 tie
 * tolerance, and the joining of click and dwell candidates that are close in time and place. They
 * also cover the greedy choice of fixed and follow candidates under anchor spacing and duration
 * budgets. anchors reduces each result to its anchor times, which serve as the candidates'
 * identities in the expectations.
 */
#include "planning/auto_zoom_selection.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace AutoZoomGenerator;

// Fields follow the aggregate order start, end, anchor, level, centre x, centre y, mode, priority
// and score; follow priority implies cursor-following mode.
Candidate candidate(double start, double end, double anchor, double score, Priority priority,
                    QPointF centre = {0.5, 0.5}, double level = 1.85) {
    const ZoomMode mode = priority == Priority::follow ? ZoomMode::followCursor : ZoomMode::fixed;
    return {start, end, anchor, level, centre.x(), centre.y(), mode, priority, score};
}

std::vector<double> anchors(const std::vector<Candidate>& candidates) {
    std::vector<double> result;
    for (const Candidate& c : candidates) result.push_back(c.anchorTime);
    return result;
}

TEST(AutoZoomOrders, PlacementAndSelectionOrdersUseTheirTieBreakers) {
    std::vector<Candidate> placement{
        candidate(5.0, 6.0, 1, 0, Priority::follow), candidate(5.00005, 7.0, 2, 0, Priority::dwell),
        candidate(4.99995, 6.5, 3, 0, Priority::dwell), candidate(5.0, 8.0, 4, 0, Priority::click),
        candidate(1.0, 2.0, 5, 0, Priority::follow)};
    sortIntoPlacementOrder(placement);
    // The click comes first and both follow candidates come last regardless of their starts, so
    // priority outranks start time here.
    EXPECT_EQ(anchors(placement), (std::vector<double>{5, 4, 3, 2, 1}));

    std::vector<Candidate> fixed{candidate(0, 1, 3, 10.00005, Priority::dwell), candidate(0, 1, 9, 10, Priority::click),
                                 candidate(0, 1, 2, 10, Priority::dwell), candidate(0, 1, 1, 12, Priority::dwell)};
    sortIntoFixedSelectionOrder(fixed);
    // Score 12 leads; 10.00005 ties with 10 within the tolerance, so the click goes before the
    // dwells, and the dwells go by earlier anchor, 2 before 3.
    EXPECT_EQ(anchors(fixed), (std::vector<double>{1, 9, 2, 3}));

    std::vector<Candidate> follow{candidate(0, 1, 3, 5, Priority::follow), candidate(0, 1, 2, 5.00005, Priority::follow),
                                  candidate(0, 1, 1, 4, Priority::follow)};
    sortIntoFollowSelectionOrder(follow);
    // 5 and 5.00005 tie, so the earlier anchor 2 comes first; score 4 is last.
    EXPECT_EQ(anchors(follow), (std::vector<double>{2, 3, 1}));
}

TEST(AutoZoomMerging, JoinsFixedCandidatesCloseInTimeAndPlace) {
    const Candidate click = candidate(0.8, 2.35, 1.0, 11, Priority::click, {0.5, 0.5});
    const Candidate dwell = candidate(2.0, 4.0, 2.5, 6, Priority::dwell, {0.6, 0.5}, 1.65);
    const Candidate follow = candidate(1.0, 5.0, 1.2, 30, Priority::follow);

    // The follow candidate is ignored. The click (1.55 s long) and the dwell (2.0 s long) have
    // anchors 1.5 s apart and centres 0.1 apart, so they join over their combined span. The click,
    // with the higher score, supplies the anchor, level and priority.
    const std::vector<Candidate> joined = mergedFixedCandidates({dwell, follow, click});
    ASSERT_EQ(joined.size(), 1u);
    const Candidate& j = joined[0];
    const double w = 1.55 + 2.0;
    EXPECT_EQ(j.startTime, 0.8);
    EXPECT_EQ(j.endTime, 4.0);
    EXPECT_EQ(j.anchorTime, 1.0);
    EXPECT_EQ(j.zoomLevel, 1.85);
    EXPECT_NEAR(j.centerX, (0.5 * 1.55 + 0.6 * 2.0) / w, 1e-12);
    EXPECT_EQ(j.priority, Priority::click);
    EXPECT_EQ(j.zoomMode, ZoomMode::fixed);
    // 11 + min(0.05 × 3.55, 0.6) = 11.1775.
    EXPECT_NEAR(j.score, 11 + std::min(0.05 * w, 0.6), 1e-12);

    Candidate later = dwell;
    later.anchorTime = 2.6;
    // Anchors 1.6 s apart stay separate, as do centres 0.19 apart.
    EXPECT_EQ(mergedFixedCandidates({click, later}).size(), 2u);
    Candidate away = dwell;
    away.centerX = 0.69;
    EXPECT_EQ(mergedFixedCandidates({click, away}).size(), 2u);

    // Pieces of one click around a manual segment join again across it.
    const Candidate left = candidate(0.8, 1.5, 1.0, 11, Priority::click);
    const Candidate right = candidate(2.5, 2.35 + 0.5, 1.0, 11, Priority::click);
    const std::vector<Candidate> rejoined = mergedFixedCandidates({right, left});
    ASSERT_EQ(rejoined.size(), 1u);
    EXPECT_EQ(rejoined[0].startTime, 0.8);
    EXPECT_EQ(rejoined[0].endTime, 2.85);

    EXPECT_TRUE(mergedFixedCandidates({follow}).empty());
    // A lone fixed candidate comes back unchanged.
    EXPECT_EQ(mergedFixedCandidates({click}), std::vector<Candidate>{click});
}

TEST(AutoZoomSelection, FixedCandidatesKeepTheirSpacingAndBudget) {
    const std::vector<TimeRange> kept{{0, 100}};  // budget 38 s
    // Anchors 4.4 s apart: only the better one; 4.5 s apart: both.
    EXPECT_EQ(anchors(selectFixedCandidates({candidate(9, 11, 10, 11, Priority::click),
                                             candidate(13.4, 15.4, 14.4, 12, Priority::click)},
                                            kept)),
              (std::vector<double>{14.4}));
    EXPECT_EQ(anchors(selectFixedCandidates({candidate(9, 11, 10, 11, Priority::click),
                                             candidate(13.5, 15.5, 14.5, 12, Priority::click)},
                                            kept)),
              (std::vector<double>{10, 14.5}));
    // Equal scores: click before dwell; equal priorities: earlier anchor.
    EXPECT_EQ(anchors(selectFixedCandidates({candidate(29, 31, 30, 10, Priority::dwell),
                                             candidate(31, 33, 32, 10, Priority::click)},
                                            kept)),
              (std::vector<double>{32}));
    EXPECT_EQ(anchors(selectFixedCandidates({candidate(31, 33, 32, 10, Priority::dwell),
                                             candidate(29, 31, 30, 10, Priority::dwell)},
                                            kept)),
              (std::vector<double>{30}));

    // 20 s + 15 s fit 38 s; the next 10 s would overflow, a later 3 s still fits.
    const std::vector<Candidate> chosen = selectFixedCandidates(
        {candidate(0, 20, 10, 20, Priority::click), candidate(30, 45, 40, 19, Priority::click),
         candidate(50, 60, 55, 18, Priority::click), candidate(70, 73, 71, 17, Priority::click),
         candidate(80, 80.44, 80, 99, Priority::click)},
        kept);
    EXPECT_EQ(anchors(chosen), (std::vector<double>{10, 40, 71}));

    // Without kept time only the spacing limits the choice.
    EXPECT_EQ(selectFixedCandidates({candidate(0, 20, 10, 20, Priority::click),
                                     candidate(30, 90, 40, 19, Priority::click)},
                                    {})
                  .size(),
              2u);
}

TEST(AutoZoomSelection, FollowCandidatesFitTheShareLeftByFixedOnes) {
    const std::vector<TimeRange> kept{{0, 50}, {60, 110}};  // 100 s: 52 s for all zooms
    const std::vector<Candidate> follow{candidate(0, 1.19, 0.5, 50, Priority::follow),
                                        candidate(10, 14, 12, 5, Priority::follow),
                                        candidate(12.4, 16.4, 14.4, 6, Priority::follow),
                                        candidate(30, 40, 35, 4, Priority::follow)};
    // The 1.19 s candidate is below 1.2 s despite score 50; anchors 12 and 14.4 are 2.4 s apart,
    // so only the better 14.4 stays. The third argument is the fixed total: with 0 the share is 52
    // s and 4 + 10 fit, with 45 only the 4 s piece fits in 7 s, and with 52 nothing fits.
    EXPECT_EQ(anchors(selectFollowCandidates(follow, kept, 0)), (std::vector<double>{14.4, 35}));
    EXPECT_EQ(anchors(selectFollowCandidates(follow, kept, 45)), (std::vector<double>{14.4}));
    EXPECT_TRUE(selectFollowCandidates(follow, kept, 52).empty());
    // The reversed candidate from 5 to 4 adds nothing rather than -1, so the total is 2.
    EXPECT_EQ(totalDuration({candidate(0, 2, 1, 0, Priority::click), candidate(5, 4, 1, 0, Priority::click)}), 2);
}

}  // namespace
}  // namespace kestrova
