#pragma once

#include "editor/timeline/timeline_layout.h"

namespace kestrova {

// The one mapping between timeline time and x in the timeline content: the
// axis runs from `inset` to `width` - `inset` (the inset at most half the
// width, the usable width at least 1) over 0 to `duration` seconds. The clip
// row uses the same rule over the summed clip lengths.
struct TimeAxis {
    double duration = 0;
    double width = 0;
    double inset = TimelineLayout::timelineInset;

    // The time clamped to the axis, as x; `inset` for every time when the
    // duration is not above 0.
    double xPosition(double time) const;
    // The x clamped to the axis, as a time in [0, duration]; 0 when the
    // duration is not above 0.
    double timeAtX(double x) const;

private:
    double clampedInset() const;
    double usableWidth() const;
};

}  // namespace kestrova
