#pragma once

#include "editor/timeline/timeline_item.h"

#include <QString>

#include <vector>

namespace kestrova {

class SegmentTimeline;

// The time ticks of the ruler band: whole seconds 0, step, 2 step, ... up to
// the whole seconds of `duration`, where step = max(duration / max(10 zoom,
// 1), 1) truncated. So 100 s at zoom 1 gets a tick every 10 s (0 to 100), a
// recording under 10 s one every second. None for a duration or zoom that is
// not a finite number, or a negative duration.
std::vector<int> rulerTickValues(double duration, double timelineZoom);

// A tick's label: the whole seconds as minutes:seconds, "%02d:%02d", minutes
// never folded into hours (3725 s reads "62:05").
QString rulerLabel(double seconds);

// One painting item for the ticks in the ruler band: each a mark 1 x 6
// centred at (x, 22) and its label centred at (x, 16). The ruler takes no
// presses, so they reach the content's scrub and click.
void addRulerItem(const SegmentTimeline& timeline, TimelineItems& items);

}  // namespace kestrova
