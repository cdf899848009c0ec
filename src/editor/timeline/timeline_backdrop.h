#pragma once

#include "editor/timeline/timeline_item.h"

namespace kestrova {

class SegmentTimeline;

// What the timeline draws beneath its items: the card under the marker band
// and the lanes, the three lane backgrounds (segments blue, annotations
// cyan, camera orange) and the separators 2 pt above each lane. None of it
// takes the pointer.
void addBackdropItems(double contentWidth, TimelineItems& items);

// The snap guide: a thin accent line at the time the current block or trim
// drag snapped to, over every item but the trim overlay, handles and
// playhead.
void addSnapGuideItem(const SegmentTimeline& timeline, TimelineItems& items);

}  // namespace kestrova
