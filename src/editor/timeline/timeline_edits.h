#pragma once

#include <optional>

namespace kestrova {

class EditorViewModel;
struct EditSegment;

// The editor's answers to the timeline's requests, as edits of the window's
// view model.

// Clears the selection of segments (ending a trim preview), clips,
// annotations and markers, in that order. No undo step.
void deselectAllFromTimeline(EditorViewModel& model);

// Applies a segment block's move (start and end) or edge drag (one of them)
// as the undo step "Edit Segment", coalesced per segment within 0.25 s. The
// segment keeps at least 0.1 s and stays inside the recording; a move keeps
// the segment's length, so a fast drag never stretches it. An automatic
// zoom becomes a manual one; the selection shows the new times.
void updateSegmentFromTimeline(EditorViewModel& model, const EditSegment& segment, std::optional<double> newStart,
                               std::optional<double> newEnd);

// The timeline area's Delete command: deletes the selection when it can be
// deleted (a lone clip cannot), else nothing.
void deleteSelectionCommand(EditorViewModel& model);

}  // namespace kestrova
