/*
 * Ranks, joins and picks zoom candidates. The sorts set the order the choosers walk in.
 * mergedFixedCandidates folds fixed candidates with close anchors and centres into one.
 * selectFixedCandidates takes fixed candidates greedily by score, skipping any that crowd an
 * already chosen anchor or overrun the fixed budget. selectFollowCandidates does the same for
 * follow candidates within what the caller's fixed total leaves of the zoomed share. Each chooser
 * returns its picks re-sorted by start.
 */
#include "planning/auto_zoom_selection.h"

#include "planning/tolerant_stable_sort.h"
#include "project/keyframes.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrova::AutoZoomGenerator {

namespace {

// Scores closer than this count as equal, so ties fall through to priority and then anchor.
constexpr double scoreTolerance = 0.0001;
// Anchors 1.5 s apart still join even with rounding error in their difference.
constexpr double joinAnchorDistance = 1.5001;
constexpr double joinCentreDistance = 0.18;
constexpr double shortestFixed = 0.45;
// Fixed picks together may take 38 % of the kept time; fixed and follow together at most 52 %
// (zoomedShare).
constexpr double fixedShare = 0.38;
constexpr double fixedSpacing = 4.5;
constexpr double shortestFollow = 1.2;
constexpr double zoomedShare = 0.52;
constexpr double followSpacing = 2.5;

int rawValue(Priority priority) { return static_cast<int>(priority); }

// Merges first so overlapping kept ranges count once: [0,4] and [3,6] give 6 s, not 7 s.
double keptTotal(std::span<const TimeRange> keptRanges) {
    double total = 0;
    for (const TimeRange& range : mergedRanges(keptRanges)) total += std::max(0.0, range.end - range.start);
    return total;
}

// Anchors of the candidates chosen so far, to keep the next ones apart.
class AnchorSpacing {
public:
    explicit AnchorSpacing(double spacing) : spacing_(spacing) {}

    // Whether an anchor lies less than the spacing from a chosen one. The
    // nearest chosen anchors on either side are the only ones to check.
    bool crowds(double anchor) const {
        // The set is ordered, so the first anchor not below the new one and its predecessor are
        // the nearest on each side; any other is at least as far.
        const auto after = anchors_.lower_bound(anchor);
        if (after != anchors_.end() && std::abs(anchor - *after) < spacing_) return true;
        return after != anchors_.begin() && std::abs(anchor - *std::prev(after)) < spacing_;
    }
    void add(double anchor) { anchors_.insert(anchor); }

private:
    double spacing_;
    std::multiset<double> anchors_;
};

std::vector<Candidate> lastingAtLeast(const std::vector<Candidate>& candidates, double shortest) {
    std::vector<Candidate> kept;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept),
                 [&](const Candidate& candidate) { return candidate.duration() >= shortest; });
    return kept;
}

// The centre is the duration-weighted mean, each weight floored at 0.0001 so zero-length
// candidates never divide by zero. Example: current 2 s at x 0.4 and next 1 s at x 0.7 give (0.8 +
// 0.7) / 3 = 0.5. The score gains 0.05 per second of combined weight, capped at 0.6 (reached at 12
// s). The start is current's, the earlier one in start order.
Candidate joined(const Candidate& current, const Candidate& next) {
    const double currentWeight = std::max(current.duration(), 0.0001);
    const double nextWeight = std::max(next.duration(), 0.0001);
    const double total = currentWeight + nextWeight;
    Candidate result = current;
    result.endTime = std::max(current.endTime, next.endTime);
    result.anchorTime = std::min(current.anchorTime, next.anchorTime);
    result.zoomLevel = std::max(current.zoomLevel, next.zoomLevel);
    result.centerX = (current.centerX * currentWeight + next.centerX * nextWeight) / total;
    result.centerY = (current.centerY * currentWeight + next.centerY * nextWeight) / total;
    result.priority = std::max(current.priority, next.priority);
    result.score = std::max(current.score, next.score) + std::min(0.05 * total, 0.6);
    return result;
}

}  // namespace

// Stable, so equal starts keep their incoming order.
void sortIntoStartOrder(std::vector<Candidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.startTime < b.startTime; });
}

void sortIntoPlacementOrder(std::vector<Candidate>& candidates) {
    tolerantStableSort(candidates, [](const Candidate& a, const Candidate& b) {
        // Starts within timeTolerance count as equal, so a click a hair later still goes before a
        // dwell or follow with the same start.
        if (std::abs(a.startTime - b.startTime) > timeTolerance) return a.startTime < b.startTime;
        if (a.priority != b.priority) return rawValue(a.priority) > rawValue(b.priority);
        return a.endTime < b.endTime;
    });
}

void sortIntoFixedSelectionOrder(std::vector<Candidate>& candidates) {
    tolerantStableSort(candidates, [](const Candidate& a, const Candidate& b) {
        if (std::abs(a.score - b.score) > scoreTolerance) return a.score > b.score;
        if (a.priority != b.priority) return rawValue(a.priority) > rawValue(b.priority);
        return a.anchorTime < b.anchorTime;
    });
}

void sortIntoFollowSelectionOrder(std::vector<Candidate>& candidates) {
    tolerantStableSort(candidates, [](const Candidate& a, const Candidate& b) {
        if (std::abs(a.score - b.score) > scoreTolerance) return a.score > b.score;
        return a.anchorTime < b.anchorTime;
    });
}

// The join chains: each next is compared with the running joined candidate, whose anchor is the
// group's earliest, so a group grows only while new anchors stay within 1.5 s of that first
// anchor. The centre distance is Euclidean in normalised frame units.
std::vector<Candidate> mergedFixedCandidates(const std::vector<Candidate>& candidates) {
    std::vector<Candidate> fixed;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(fixed),
                 [](const Candidate& candidate) { return candidate.zoomMode == ZoomMode::fixed; });
    sortIntoStartOrder(fixed);
    if (fixed.size() < 2) return fixed;

    std::vector<Candidate> merged;
    Candidate current = fixed.front();
    for (size_t i = 1; i < fixed.size(); ++i) {
        const Candidate& next = fixed[i];
        const bool near = next.anchorTime - current.anchorTime <= joinAnchorDistance &&
                          std::hypot(current.centerX - next.centerX, current.centerY - next.centerY) <=
                              joinCentreDistance;
        if (near) {
            current = joined(current, next);
        } else {
            merged.push_back(current);
            current = next;
        }
    }
    merged.push_back(current);
    return merged;
}

std::vector<Candidate> selectFixedCandidates(const std::vector<Candidate>& candidates,
                                             std::span<const TimeRange> keptRanges) {
    // Candidates shorter than 0.45 s are dropped before ranking.
    std::vector<Candidate> ordered = lastingAtLeast(candidates, shortestFixed);
    if (ordered.empty()) return {};
    // With no kept time the budget is 0, the budget check below is skipped, and only spacing
    // limits the picks.
    const double budget = fixedShare * keptTotal(keptRanges);
    sortIntoFixedSelectionOrder(ordered);

    std::vector<Candidate> chosen;
    AnchorSpacing spacing(fixedSpacing);
    double used = 0;
    for (const Candidate& candidate : ordered) {
        // Spacing is checked only against anchors already chosen, all of which scored at least as
        // high.
        if (spacing.crowds(candidate.anchorTime)) continue;
        // An overrunning candidate is skipped, not the end of the walk, so a shorter, lower-scored
        // one may still fit. Example: 20 s kept gives 7.6 s; with 5 s used, a 3 s candidate is
        // skipped and a 2 s one taken.
        if (budget > 0 && used + candidate.duration() > budget + timeTolerance) continue;
        chosen.push_back(candidate);
        spacing.add(candidate.anchorTime);
        used += candidate.duration();
    }
    // Selection ran in score order, so the picks are put back into start order.
    sortIntoStartOrder(chosen);
    return chosen;
}

double totalDuration(const std::vector<Candidate>& candidates) {
    double total = 0;
    for (const Candidate& candidate : candidates) total += std::max(0.0, candidate.duration());
    return total;
}

std::vector<Candidate> selectFollowCandidates(const std::vector<Candidate>& candidates,
                                              std::span<const TimeRange> keptRanges, double fixedDuration) {
    std::vector<Candidate> ordered = lastingAtLeast(candidates, shortestFollow);
    if (ordered.empty()) return {};
    // Example: 20 s kept and 6 s of fixed picks leave 10.4 − 6 = 4.4 s. Unlike the fixed budget,
    // zero or less yields no follow picks at all.
    const double share = zoomedShare * keptTotal(keptRanges) - fixedDuration;
    if (share <= 0) return {};
    sortIntoFollowSelectionOrder(ordered);

    std::vector<Candidate> chosen;
    AnchorSpacing spacing(followSpacing);
    double used = 0;
    for (const Candidate& candidate : ordered) {
        if (spacing.crowds(candidate.anchorTime)) continue;
        if (used + candidate.duration() > share + timeTolerance) continue;
        chosen.push_back(candidate);
        spacing.add(candidate.anchorTime);
        used += candidate.duration();
    }
    sortIntoStartOrder(chosen);
    return chosen;
}

}  // namespace kestrova::AutoZoomGenerator
