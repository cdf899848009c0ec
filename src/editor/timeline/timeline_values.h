#pragma once

#include "editor/timeline/timeline_bindings.h"

namespace kestrova {

// The timeline's inputs held as plain values, for an owner without a view
// model (tests, benchmarks): bindings() reads and writes these fields, which
// must outlive the timeline; the callbacks are the owner's to set.
struct SegmentTimelineValues {
    double currentTime = 0;
    double duration = 0;
    double headTrim = 0;
    double tailTrim = 0;
    std::vector<EditSegment> segments;
    std::optional<EditSegment> selectedSegment;
    std::vector<TimelineClip> timelineClips;
    std::optional<TimelineClip> selectedClip;
    std::vector<Annotation> annotations;
    std::optional<QUuid> selectedAnnotationID;
    std::vector<TimelineMarker> markers;
    std::optional<QUuid> selectedMarkerID;
    double timelineZoom = 1;
    bool snappingEnabled = true;

    SegmentTimelineBindings bindings();
};

}  // namespace kestrova
