#pragma once

#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_marker.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace kestrova {

// What a dragged time may snap to, as the timeline shows it at one moment:
// the ends of the recording, the trim points, the edges and keyframes of
// the segments and annotations and the markers. Lists are borrowed.
struct SnapLandmarks {
    bool enabled = true;
    double duration = 0;
    double headTrim = 0;
    double tailTrim = 0;
    const std::vector<EditSegment>* segments = nullptr;
    const std::vector<Annotation>* annotations = nullptr;
    const std::vector<TimelineMarker>* markers = nullptr;
};

// The outcome of snapping: the time to use, and the landmark it landed on
// (none when nothing lay within reach). `looked` is false when snapping did
// not look (switched off, no duration): the snap guide is then left as it was.
struct SnapResult {
    double time = 0;
    std::optional<double> landmark;
    bool looked = false;
};

// Pulls `time` onto the nearest landmark within 8 pt of the time axis (at
// least 0.08 s) over `width` with `inset`; on equal distances the landmark
// listed first wins (recording ends, trims, segments, annotations, markers).
// The dragged segment's or annotation's own times never attract it.
SnapResult snapTime(const SnapLandmarks& landmarks, std::optional<QUuid> excludingSegmentID,
                    std::optional<QUuid> excludingAnnotationID, double time, double width, double inset);

}  // namespace kestrova
