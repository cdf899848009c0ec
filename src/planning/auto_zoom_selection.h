#pragma once

#include "planning/auto_zoom_candidate.h"
#include "planning/time_range.h"

#include <span>
#include <vector>

// The second half of automatic zoom: the orders in which candidates are walked
// (earlier ones win), the joining of nearby fixed candidates, and the choice
// of the candidates that fit the spacing and the share of the kept timeline.

namespace kestrova::AutoZoomGenerator {

// startTime ascending.
void sortIntoStartOrder(std::vector<Candidate>& candidates);
// startTime ascending (within 0.0001 s equal), then the stronger priority, then the earlier end.
void sortIntoPlacementOrder(std::vector<Candidate>& candidates);
// score descending (within 0.0001 equal), then the stronger priority, then the earlier anchor.
void sortIntoFixedSelectionOrder(std::vector<Candidate>& candidates);
// score descending (within 0.0001 equal), then the earlier anchor.
void sortIntoFollowSelectionOrder(std::vector<Candidate>& candidates);

// The fixed candidates, nearby ones (anchors within 1.5 s, centres within
// 0.18) joined into one; in start order.
std::vector<Candidate> mergedFixedCandidates(const std::vector<Candidate>& candidates);

// The best fixed candidates at least 4.5 s apart that together last at most
// 38 % of the kept time; in start order.
std::vector<Candidate> selectFixedCandidates(const std::vector<Candidate>& candidates,
                                             std::span<const TimeRange> keptRanges);

// The sum of the candidates' durations (negative ones count as 0).
double totalDuration(const std::vector<Candidate>& candidates);

// The best follow candidates at least 2.5 s apart that fit into 52 % of the
// kept time less `fixedDuration`; in start order.
std::vector<Candidate> selectFollowCandidates(const std::vector<Candidate>& candidates,
                                              std::span<const TimeRange> keptRanges, double fixedDuration);

}  // namespace kestrova::AutoZoomGenerator
