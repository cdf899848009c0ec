#pragma once

#include "editor/timeline/trim_handle_selection.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>

namespace kestrova {

// A block's span when its move began: the move places the block from it, so
// the intermediate updates add up no error.
struct BlockMoveLatch {
    double startTime = 0;
    double endTime = 0;

    bool operator==(const BlockMoveLatch&) const = default;
};

// The timeline's own state, which coordinates its drags, the marker title
// editor, hovering and scrubbing. It lives as long as the timeline.
struct SegmentTimelineState {
    // A segment or annotation block is being dragged.
    bool isDraggingSegment = false;
    bool isDraggingHeadTrim = false;
    bool isDraggingTailTrim = false;
    std::optional<TrimHandleSelection> selectedTrimHandle;
    // The marker whose title is being edited, and the editor's text.
    std::optional<QUuid> editingMarkerID;
    QString editingMarkerTitle;
    std::optional<QUuid> draggingMarkerID;
    // Where the dragged marker stood before the drag moved it.
    std::optional<double> markerDragOriginTime;
    std::optional<QUuid> hoveredClipID;
    std::optional<QUuid> hoveredBlockID;
    // The blocks being moved, by id.
    std::map<QUuid, BlockMoveLatch> blockMoveLatches;
    // A scrub drag is under way.
    bool isScrubbingTimeline = false;
    // The time the current drag snapped to, shown by the snap guide.
    std::optional<double> activeSnapTime;

    // A block, a trim handle or a marker is being dragged.
    bool isDraggingItem() const {
        return draggingMarkerID || isDraggingSegment || isDraggingHeadTrim || isDraggingTailTrim;
    }

    bool operator==(const SegmentTimelineState&) const = default;
};

}  // namespace kestrova
