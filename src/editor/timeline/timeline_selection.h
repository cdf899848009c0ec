#pragma once

namespace kestrova {

class SegmentTimeline;
struct Annotation;
struct EditSegment;
struct TimelineClip;
struct TimelineMarker;

// The timeline's selection changes: each selects one item and clears the
// other selections (the trim handle's included). The caller refreshes the
// timeline afterwards.
namespace timeline_selection {

// Selects the marker and seeks to it.
void selectMarker(SegmentTimeline& timeline, const TimelineMarker& marker);
// Selects the annotation and seeks to its start.
void selectAnnotation(SegmentTimeline& timeline, const Annotation& annotation);
// Asks the owner to select the segment (its answer comes back through the
// selected segment); the playhead stays.
void selectSegment(SegmentTimeline& timeline, const EditSegment& segment);
// Selects the clip and seeks to its start in the recording.
void selectClip(SegmentTimeline& timeline, const TimelineClip& clip);
// Clears every selection and tells the owner to clear its own.
void clearSelection(SegmentTimeline& timeline);

}  // namespace timeline_selection

}  // namespace kestrova
