#pragma once

#include "project/edit_segment.h"
#include "project/timeline_clip.h"

#include <optional>
#include <vector>

// The export time map: the edited timeline as a list of source spans, each
// played at one speed. Exports walk it frame by frame; the automatic planners
// take their kept source time from it. It lives beside the planners because
// both the planners and the editor model build it.

namespace kestrova {

// One piece of the map: source seconds [sourceStart, sourceEnd) at a speed.
struct ExportTimelineClip {
    double sourceStart = 0;
    double sourceEnd = 0;
    double speed = 1;  // 0.1...8.0 in a built map

    friend bool operator==(const ExportTimelineClip&, const ExportTimelineClip&) = default;
};

struct ExportTimeMap {
    std::vector<ExportTimelineClip> clips;
    double outputDuration = 0;  // the sum of each piece's length divided by its speed
};

// The kept source between the head trim and the tail trim (0 or less: none),
// split into the given clips (one clip at speed 1 when there is none), sorted
// by start, with the spans of the trim segments cut out.
ExportTimeMap buildExportTimeMap(const std::vector<TimelineClip>& timelineClips,
                                 const std::vector<EditSegment>& trimSegments, double headTrim, double tailTrim,
                                 double duration);

// The source time shown at an output time; none for an empty map.
std::optional<double> sourceTimeForOutputTime(double outputTime, const std::vector<ExportTimelineClip>& timeMap,
                                              double outputDuration);

}  // namespace kestrova
