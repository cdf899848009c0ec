/*
 * Applies selection changes made on the timeline by writing through its bindings. Each function
 * resets the selected trim handle in the timeline's own state, clears every other kind of
 * selection and then records its own. For markers, annotations and clips it also seeks the
 * playhead. Segment selection differs: the segment is handed to onSelectSegment instead of being
 * written to the binding. Optional callbacks are skipped when empty.
 */
#include "editor/timeline/timeline_selection.h"

#include "editor/timeline/segment_timeline.h"

namespace kestrova::timeline_selection {

void selectMarker(SegmentTimeline& timeline, const TimelineMarker& marker) {
    const SegmentTimelineBindings& b = timeline.bindings();
    timeline.state().selectedTrimHandle.reset();
    b.selectedMarkerID.set(marker.id);
    b.selectedSegment.set(std::nullopt);
    b.selectedAnnotationID.set(std::nullopt);
    b.selectedClip.set(std::nullopt);
    // Seeking is left to the owner's onSeek; without it the playhead stays where it is.
    if (b.onSeek) b.onSeek(marker.time);
}

void selectAnnotation(SegmentTimeline& timeline, const Annotation& annotation) {
    const SegmentTimelineBindings& b = timeline.bindings();
    b.selectedAnnotationID.set(annotation.id);
    timeline.state().selectedTrimHandle.reset();
    b.selectedMarkerID.set(std::nullopt);
    b.selectedSegment.set(std::nullopt);
    b.selectedClip.set(std::nullopt);
    if (b.onSeek) b.onSeek(annotation.startTime);
}

void selectSegment(SegmentTimeline& timeline, const EditSegment& segment) {
    const SegmentTimelineBindings& b = timeline.bindings();
    timeline.state().selectedTrimHandle.reset();
    b.selectedMarkerID.set(std::nullopt);
    b.selectedClip.set(std::nullopt);
    b.selectedAnnotationID.set(std::nullopt);
    // selectedSegment is not written here. It changes only if the owner's callback sets it.
    if (b.onSelectSegment) b.onSelectSegment(segment);
}

void selectClip(SegmentTimeline& timeline, const TimelineClip& clip) {
    const SegmentTimelineBindings& b = timeline.bindings();
    timeline.state().selectedTrimHandle.reset();
    b.selectedMarkerID.set(std::nullopt);
    b.selectedSegment.set(std::nullopt);
    b.selectedAnnotationID.set(std::nullopt);
    // The whole clip value is stored, not just its ID; idOf in timeline_shown_inputs later reduces
    // it to an ID for comparison.
    b.selectedClip.set(clip);
    if (b.onSeek) b.onSeek(clip.startTime);
}

void clearSelection(SegmentTimeline& timeline) {
    const SegmentTimelineBindings& b = timeline.bindings();
    timeline.state().selectedTrimHandle.reset();
    b.selectedMarkerID.set(std::nullopt);
    b.selectedSegment.set(std::nullopt);
    b.selectedAnnotationID.set(std::nullopt);
    b.selectedClip.set(std::nullopt);
    // The owner is told only after the timeline's own selections are cleared, so any refresh it
    // triggers already sees the empty selection.
    if (b.onDeselectAll) b.onDeselectAll();
}

}  // namespace kestrova::timeline_selection
