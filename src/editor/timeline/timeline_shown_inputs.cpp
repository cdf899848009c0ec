/*
 * Takes a snapshot of everything the timeline's items draw, so that refresh can compare one
 * snapshot with the next using the defaulted ==. of() reads each binding once. From each segment,
 * clip, annotation and marker it copies only the fields its nested struct holds, and it reduces
 * the selected segment and clip to their IDs. It adds the content geometry and the timeline's own
 * state. A field that is not copied here, such as a keyframe list, can change without making two
 * snapshots differ.
 */
#include "editor/timeline/timeline_shown_inputs.h"

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_content.h"

namespace kestrova {

namespace {

// Converts element by element through the explicit constructors and keeps the order, so a
// reordered list compares as changed.
template <typename Shown, typename Item>
std::vector<Shown> shownItems(const std::vector<Item>& items) {
    std::vector<Shown> shown;
    shown.reserve(items.size());
    for (const Item& item : items) shown.emplace_back(item);
    return shown;
}

// Returns nullopt when nothing is selected; otherwise it returns the selected item's ID.
template <typename Item>
std::optional<QUuid> idOf(const std::optional<Item>& item) {
    if (!item) return std::nullopt;
    return item->id;
}

}  // namespace

TimelineShownInputs::Segment::Segment(const EditSegment& segment)
    : id(segment.id),
      type(segment.type),
      startTime(segment.startTime),
      endTime(segment.endTime),
      zoomLevel(segment.zoomLevel),
      zoomMode(segment.zoomMode),
      origin(segment.origin) {}

TimelineShownInputs::Clip::Clip(const TimelineClip& clip)
    : id(clip.id), startTime(clip.startTime), endTime(clip.endTime), speed(clip.speed), hasZoom(clip.hasZoom) {}

TimelineShownInputs::AnnotationBlock::AnnotationBlock(const Annotation& annotation)
    : id(annotation.id),
      type(annotation.type),
      textStyle(annotation.textStyle),
      startTime(annotation.startTime),
      endTime(annotation.endTime),
      text(annotation.text) {}

TimelineShownInputs::Marker::Marker(const TimelineMarker& marker)
    : id(marker.id), time(marker.time), title(marker.title) {}

TimelineShownInputs TimelineShownInputs::of(const SegmentTimeline& timeline) {
    const SegmentTimelineBindings& b = timeline.bindings();
    TimelineShownInputs shown;
    shown.content = timeline.content()->rect();
    // The visible rect is part of the snapshot, so a scroll alone counts as a change.
    shown.visible = timeline.content()->visibleRect();
    shown.duration = b.duration();
    shown.headTrim = b.headTrim();
    shown.tailTrim = b.tailTrim();
    shown.segments = shownItems<Segment>(b.segments());
    shown.selectedSegmentID = idOf(b.selectedSegment());
    shown.clips = shownItems<Clip>(b.timelineClips());
    shown.selectedClipID = idOf(b.selectedClip());
    shown.annotations = shownItems<AnnotationBlock>(b.annotations());
    shown.selectedAnnotationID = b.selectedAnnotationID();
    shown.markers = shownItems<Marker>(b.markers());
    shown.selectedMarkerID = b.selectedMarkerID();
    // Copies the whole view state, trim-handle selection included, so any change to it also
    // counts.
    shown.state = timeline.state();
    return shown;
}

}  // namespace kestrova
