#pragma once

#include "editor/timeline/timeline_item.h"
#include "editor/timeline/trim_handle_selection.h"

namespace kestrova {

class SegmentTimeline;

// The end of the kept range: the tail trim when there is one, else the end
// of the recording.
inline double keptRangeEnd(double duration, double tailTrim) { return tailTrim > 0 ? tailTrim : duration; }

// The two trim handles on the card: chips 18 wide, the head's right edge on
// the head trim line, the tail's left edge on the end of the kept range,
// both kept inside the content.
struct TrimHandleGeometry {
    static constexpr double z = 200;
    static constexpr double width = 18;
    static constexpr double cornerRadius = 8;
    // The inner line and the grip keep this far from the top and bottom.
    static constexpr double padding = 8;
    static constexpr double minimumKeptLength = 0.5;
    static constexpr double selectedScale = 1.02;

    // The handle's chip, unscaled, for the trim line at `trimX`.
    static QRectF rect(TrimHandleSelection end, double trimX, double contentWidth);
};

// The head and tail handles. A tap selects the handle alone (or deselects
// it), a drag of 10 pt or more moves its trim point, snapped, and keeps the
// playhead on it. Trim changes register no undo step.
void addTrimHandleItems(SegmentTimeline& timeline, TimelineItems& items);

// What the handles do. Each writes the timeline's bindings and state; the
// caller refreshes the timeline afterwards.
namespace trim_handles {

// Moves the trim point to the time under the handle's centre at `x`,
// snapped, keeping 0.5 s of kept range, and seeks there.
void dragChanged(SegmentTimeline& timeline, TrimHandleSelection end, double x);
// Ends the drag and seeks to the trim point; the handle stays selected.
void dragEnded(SegmentTimeline& timeline, TrimHandleSelection end);
// Deselects the handle if it was selected, else selects it alone.
void tapped(SegmentTimeline& timeline, TrimHandleSelection end, bool wasSelected);

}  // namespace trim_handles

}  // namespace kestrova
