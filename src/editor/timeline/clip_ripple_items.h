#pragma once

#include "project/timeline_clip.h"

#include <QUuid>

#include <vector>

namespace kestrova {

// One clip block's place on the clip row, where the clips lie back to back
// from 0 in the order of their start times, without the gaps between them.
struct ClipRippleItem {
    QUuid id;
    TimelineClip clip;
    double visualStart = 0;
    double visualEnd = 0;
};

struct ClipRipple {
    std::vector<ClipRippleItem> items;
    // The summed clip lengths: the length of the clip row's axis.
    double total = 0;
};

// The clips sorted by start (stable), each as long as its span; a clip whose
// end lies before its start (or is not a number) takes no room.
ClipRipple clipRippleItems(const std::vector<TimelineClip>& clips);

}  // namespace kestrova
