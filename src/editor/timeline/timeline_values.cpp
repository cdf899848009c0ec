/*
 * Fills each binding slot from the field of the same name, so a timeline built from the result
 * reads and writes this struct's fields through it.
 */
#include "editor/timeline/timeline_values.h"

namespace kestrova {

// Only the value slots are filled here; any other slots of the bindings keep what a default
// SegmentTimelineBindings holds, for the owner to set.
SegmentTimelineBindings SegmentTimelineValues::bindings() {
    SegmentTimelineBindings b;
    b.currentTime = Binding<double>::to(currentTime);
    b.duration = Binding<double>::to(duration);
    b.headTrim = Binding<double>::to(headTrim);
    b.tailTrim = Binding<double>::to(tailTrim);
    b.segments = Binding<std::vector<EditSegment>>::to(segments);
    b.selectedSegment = Binding<std::optional<EditSegment>>::to(selectedSegment);
    b.timelineClips = Binding<std::vector<TimelineClip>>::to(timelineClips);
    b.selectedClip = Binding<std::optional<TimelineClip>>::to(selectedClip);
    b.annotations = Binding<std::vector<Annotation>>::to(annotations);
    b.selectedAnnotationID = Binding<std::optional<QUuid>>::to(selectedAnnotationID);
    b.markers = Binding<std::vector<TimelineMarker>>::to(markers);
    b.selectedMarkerID = Binding<std::optional<QUuid>>::to(selectedMarkerID);
    b.timelineZoom = Binding<double>::to(timelineZoom);
    b.snappingEnabled = Binding<bool>::to(snappingEnabled);
    return b;
}

}  // namespace kestrova
