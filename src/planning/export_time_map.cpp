/*
 * Builds the export map from trims and clips. Source time is bounded by the head and tail trims,
 * intersected with each timeline clip (speed clamped to the clip's allowed range), ordered by
 * start, and the merged trim segments are cut out of each piece. outputDuration sums each piece's
 * source length over its speed. sourceTimeForOutputTime walks the same running sums to turn an
 * output time back into a source time.
 */
#include "planning/export_time_map.h"

#include "planning/time_range.h"

#include <algorithm>

namespace kestrova {

ExportTimeMap buildExportTimeMap(const std::vector<TimelineClip>& timelineClips,
                                 const std::vector<EditSegment>& trimSegments, double headTrim, double tailTrim,
                                 double duration) {
    const double end = tailTrim > 0 ? std::min(duration, tailTrim) : duration;
    // The head trim is clamped into [0, end], so a head beyond the tail leaves an empty span and
    // no pieces.
    const double start = std::max(std::min(headTrim, end), 0.0);

    std::vector<ExportTimelineClip> pieces;
    const auto addClip = [&](double clipStart, double clipEnd, double speed) {
        const double s = std::max(start, clipStart);
        const double e = std::min(clipEnd, end);
        // Clips wholly outside the trims, or no longer than timeTolerance after clipping, add
        // nothing.
        if (e - s > timeTolerance) {
            pieces.push_back({s, e, std::max(std::min(speed, TimelineClip::maximumSpeed), TimelineClip::minimumSpeed)});
        }
    };
    if (timelineClips.empty()) addClip(start, end, 1.0);
    for (const TimelineClip& clip : timelineClips) addClip(clip.startTime, clip.endTime, clip.speed);
    std::stable_sort(pieces.begin(), pieces.end(), [](const ExportTimelineClip& a, const ExportTimelineClip& b) {
        return a.sourceStart < b.sourceStart;
    });

    std::vector<TimeRange> trims;
    trims.reserve(trimSegments.size());
    for (const EditSegment& segment : trimSegments) trims.push_back({segment.startTime, segment.endTime});
    const std::vector<TimeRange> trimRanges = AutoZoomGenerator::mergedRanges(trims);

    ExportTimeMap map;
    for (const ExportTimelineClip& piece : pieces) {
        for (const TimeRange& kept :
             AutoZoomGenerator::subtractingMergedRanges(trimRanges, piece.sourceStart, piece.sourceEnd)) {
            map.clips.push_back({kept.start, kept.end, piece.speed});
        }
    }
    for (const ExportTimelineClip& clip : map.clips) {
        // Example: 4 s of source at speed 2 adds 2 s of output.
        map.outputDuration += std::max((clip.sourceEnd - clip.sourceStart) / std::max(clip.speed, 0.1), 0.0);
    }
    return map;
}

std::optional<double> sourceTimeForOutputTime(double outputTime, const std::vector<ExportTimelineClip>& timeMap,
                                              double outputDuration) {
    if (timeMap.empty()) return std::nullopt;
    if (outputTime < 0) return timeMap.front().sourceStart;
    // Times before 0 map to the first piece's start; times at or within timeTolerance of the end
    // map to the last piece's end.
    if (outputTime >= outputDuration - timeTolerance) return timeMap.back().sourceEnd;
    double accumulated = 0;
    for (const ExportTimelineClip& clip : timeMap) {
        const double next = accumulated + (clip.sourceEnd - clip.sourceStart) / std::max(clip.speed, 0.1);
        if (outputTime < next - timeTolerance) {
            // Inside a piece, output seconds scale by its speed: accumulated 3, speed 2 and output
            // 4 give sourceStart + 2, clamped to the piece.
            const double source = clip.sourceStart + (outputTime - accumulated) * clip.speed;
            return std::max(std::min(source, clip.sourceEnd), clip.sourceStart);
        }
        accumulated = next;
    }
    return timeMap.back().sourceEnd;
}

}  // namespace kestrova
