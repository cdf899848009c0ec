#pragma once

#include "editor/timeline/timeline_item.h"

namespace kestrova {

class SegmentTimeline;

// The clip row under the segment blocks: the clips back to back in the order
// of their starts, each as wide as its share of the summed clip lengths (at
// least 2 pt), 34 high from y 52; green with a zoom, else blue; a speed other
// than 1 as "1.50×" in the top left corner. Blocks only hover (z 5, 6 when
// selected and lifted 2 pt); the timeline's click selects them. A lone clip
// never shows selected.
void addClipBlockItems(SegmentTimeline& timeline, TimelineItems& items);

}  // namespace kestrova
