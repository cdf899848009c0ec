#pragma once

#include <span>
#include <vector>

namespace kestrova {

// A span of source time in seconds.
struct TimeRange {
    double start = 0;
    double end = 0;

    double length() const { return end - start; }
    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

namespace AutoZoomGenerator {

// Orders each pair, drops pairs of 0.0001 s or less, sorts by start (stable)
// and joins a range into the previous one when it starts no later than that
// range's end + 0.0001 s. The result is ascending, each range longer than
// 0.0001 s, any two separated by more than 0.0001 s.
std::vector<TimeRange> mergedRanges(std::span<const TimeRange> ranges);

// Each range limited to [lowerBound, upperBound]; kept when still longer than 0.0001 s.
std::vector<TimeRange> clippedRanges(std::span<const TimeRange> ranges, double lowerBound, double upperBound);

// The parts of [lowerBound, upperBound] outside the blocked ranges, with no
// part of 0.0001 s or less.
std::vector<TimeRange> subtractingRanges(std::span<const TimeRange> blocked, double lowerBound, double upperBound);

// As subtractingRanges, for blocked ranges that are already merged.
std::vector<TimeRange> subtractingMergedRanges(std::span<const TimeRange> mergedBlocked, double lowerBound,
                                               double upperBound);

}  // namespace AutoZoomGenerator

}  // namespace kestrova
