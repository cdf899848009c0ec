#pragma once

#include "editor/timeline/timeline_block_look.h"
#include "editor/timeline/timeline_item.h"

#include <QPen>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace kestrova {

class SegmentTimeline;
struct DropShadow;

// One block of a lane: a segment or an annotation over its time span. Its
// body selects on a click (through the timeline's click), moves on a drag
// with its start snapped; its edge zones move one end each, at least 0.5 s
// from the other, and take no clicks.
struct TimelineBlock {
    QUuid id;
    double startTime = 0;
    double endTime = 0;
    // The top of the block's 32 pt row: 53, 99 or 145.
    double laneY = 0;
    double z = 0;
    bool selected = false;
    TimelineBlockLook look;
    // Snapping ignores the block's own times: a segment's or an annotation's.
    bool isSegment = true;
    // Reports a new start and end (a move), a start only or an end only.
    std::function<void(std::optional<double>, std::optional<double>)> onResize;
    // The drawn bodies of the blocks stacked above this one in its lane:
    // its symbol and label show only where none of them lies, so that the
    // labels of overlapping blocks never run over each other.
    std::vector<QRectF> coveredBy;

    static constexpr double height = 32;
    static constexpr double selectedRise = 3;
    static constexpr double cornerRadius = 8;
    static constexpr double minimumEdgeDragLength = 0.5;

    // The block in the content: its left edge at the start's x.
    QRectF rect(const SegmentTimeline& timeline) const;
    // The block drawn `selection` of the way from its unselected place and
    // width (0) to its selected ones (1): it rises and widens as it springs.
    QRectF drawnRect(const SegmentTimeline& timeline, double selection) const;
};

// A lane block's rounded body (radius 8) with its shadow, fill and outline.
void paintBlockBody(QPainter& painter, const QRectF& rect, const QColor& fill, const QPen& outline,
                    const DropShadow& shadow);

// The block's items: the body and, above it, its two edge zones.
void addTimelineBlockItems(SegmentTimeline& timeline, const TimelineBlock& block, TimelineItems& items);

// The segment lane's blocks, at z 20.
void addSegmentBlockItems(SegmentTimeline& timeline, TimelineItems& items);
// The annotation lane's and the camera lane's blocks, at z 1, or 100 when selected.
void addAnnotationBlockItems(SegmentTimeline& timeline, TimelineItems& items);

}  // namespace kestrova
