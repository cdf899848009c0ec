/*
 * Interval helpers on seconds with a 0.0001 s tolerance. mergedRanges normalises and joins ranges,
 * clippedRanges bounds them to a window, and subtractingRanges merges blocked spans before
 * subtractingMergedRanges cuts them one by one out of a window.
 */
#include "planning/time_range.h"

#include "project/keyframes.h"

#include <algorithm>

namespace kestrova::AutoZoomGenerator {

std::vector<TimeRange> mergedRanges(std::span<const TimeRange> ranges) {
    std::vector<TimeRange> ordered;
    ordered.reserve(ranges.size());
    for (const TimeRange& range : ranges) {
        // Reversed pairs are swapped, so (5, 2) counts as [2, 5].
        const TimeRange pair{std::min(range.start, range.end), std::max(range.start, range.end)};
        if (pair.end - pair.start > timeTolerance) ordered.push_back(pair);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
    std::vector<TimeRange> merged;
    for (const TimeRange& range : ordered) {
        // Near-touching ranges join: [0, 2] and [2.00005, 3] become [0, 3].
        if (!merged.empty() && range.start <= merged.back().end + timeTolerance) {
            // The max keeps a range lying wholly inside the previous one from shortening it.
            merged.back().end = std::max(merged.back().end, range.end);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

std::vector<TimeRange> clippedRanges(std::span<const TimeRange> ranges, double lowerBound, double upperBound) {
    std::vector<TimeRange> clipped;
    for (const TimeRange& range : ranges) {
        // A range wholly outside the bounds gets end ≤ start and is dropped.
        const TimeRange part{std::max(lowerBound, range.start), std::min(upperBound, range.end)};
        if (part.end - part.start > timeTolerance) clipped.push_back(part);
    }
    return clipped;
}

std::vector<TimeRange> subtractingRanges(std::span<const TimeRange> blocked, double lowerBound, double upperBound) {
    return subtractingMergedRanges(mergedRanges(blocked), lowerBound, upperBound);
}

std::vector<TimeRange> subtractingMergedRanges(std::span<const TimeRange> mergedBlocked, double lowerBound,
                                               double upperBound) {
    if (upperBound - lowerBound <= timeTolerance) return {};
    std::vector<TimeRange> pieces{{lowerBound, upperBound}};
    std::vector<TimeRange> next;
    for (const TimeRange& block : mergedBlocked) {
        if (pieces.empty()) break;
        next.clear();
        for (const TimeRange& piece : pieces) {
            // The overlap must exceed the tolerance, so pieces that only touch a block pass
            // through unchanged.
            const bool meets = block.end > piece.start + timeTolerance && piece.end - timeTolerance > block.start;
            if (!meets) {
                next.push_back(piece);
                continue;
            }
            // At most two parts survive, before and after the block: piece [0, 10] minus block [3,
            // 5] gives [0, 3] and [5, 10].
            if (piece.start + timeTolerance < block.start) next.push_back({piece.start, std::min(piece.end, block.start)});
            if (block.end < piece.end - timeTolerance) next.push_back({std::max(piece.start, block.end), piece.end});
        }
        std::swap(pieces, next);
    }
    return pieces;
}

}  // namespace kestrova::AutoZoomGenerator
