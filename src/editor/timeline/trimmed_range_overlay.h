#pragma once

#include "editor/timeline/timeline_item.h"

#include <optional>

namespace kestrova {

class SegmentTimeline;
struct SegmentTimelineState;

// Where the trimmed-range overlay draws, in content coordinates: the stripes
// over the cut head and tail of the recording, and during a trim drag the
// "In" and "Out" badges inside the cut areas, 70 pt from their trim lines
// but never closer than 54 pt to their end of the time axis. A badge shows
// only where its cut area is at least 28 pt wide on the time axis.
struct TrimmedRangeOverlayLayout {
    static constexpr double z = 150;

    double headX = 0;
    double endX = 0;
    // 0 when that end is not cut.
    double headStripeWidth = 0;
    double tailStripeWidth = 0;
    std::optional<QPointF> inBadgeCentre;
    std::optional<QPointF> outBadgeCentre;

    // Whether the overlay shows at all: a trim exists, or a handle is
    // selected or dragged.
    static bool isShown(double headTrim, double tailTrim, const SegmentTimelineState& state);
    static TrimmedRangeOverlayLayout make(double duration, double headTrim, double tailTrim,
                                          const SegmentTimelineState& state, double contentWidth);
};

// The overlay over the card, below the trim handles. It takes no presses.
void addTrimmedRangeOverlayItem(const SegmentTimeline& timeline, TimelineItems& items);

}  // namespace kestrova
