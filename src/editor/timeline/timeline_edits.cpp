/*
 * Turns the timeline's requests into edits of the editor view model: clearing the selection,
 * moving or resizing one segment, and deleting the selection.
 */
#include "editor/timeline/timeline_edits.h"

#include "editor/model/editor_view_model.h"
#include "project/edit_segment.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr double minimumSegmentLength = 0.1;

}  // namespace

void deselectAllFromTimeline(EditorViewModel& model) {
    model.setSelectedSegment(std::nullopt);
    model.setIsPreviewingTrimSegment(false);
    model.setSelectedClip(std::nullopt);
    model.setSelectedAnnotationID(std::nullopt);
    model.setSelectedMarkerID(std::nullopt);
}

void updateSegmentFromTimeline(EditorViewModel& model, const EditSegment& segment, std::optional<double> newStart,
                               std::optional<double> newEnd) {
    // When the model finds no index for the segment, nothing changes.
    const std::optional<int> found = model.beginSegmentEdit(segment);
    if (!found) return;
    const int index = *found;

    std::vector<EditSegment> segments = model.segments();
    EditSegment& edited = segments[size_t(index)];
    const double duration = model.duration();
    if (newStart && newEnd) {
        // A move: the pair moves as one and keeps the stored length, so a
        // fast drag never stretches the segment.
        const double length = std::max(edited.endTime - edited.startTime, 0.0);
        // The start is clamped so the moved segment ends inside the recording: a duration of 10, a
        // length of 2 and a drag to 9 give 8 to 10.
        const double start = std::max(std::min(*newStart, duration - length), 0.0);
        edited.startTime = start;
        edited.endTime = start + length;
    } else if (newStart) {
        // An edge drag keeps 0.1 s between the edges: with the end at 5, a start dragged to 4.95
        // stops at 4.9.
        edited.startTime = std::max(std::min(*newStart, edited.endTime - minimumSegmentLength), 0.0);
    } else if (newEnd) {
        edited.endTime = std::min(std::max(*newEnd, edited.startTime + minimumSegmentLength), duration);
    }
    // Copied before the vector is moved into the model, because `edited` refers into that vector.
    const EditSegment result = edited;
    model.setSegments(std::move(segments));
    // The selection holds its own copy of the segment, so it is refreshed to show the new times.
    if (model.selectedSegment() && model.selectedSegment()->id == segment.id) model.setSelectedSegment(result);
    model.updateCurrentZoom();
}

void deleteSelectionCommand(EditorViewModel& model) {
    if (model.canDeleteSelection()) model.deleteSelection();
}

}  // namespace kestrova
