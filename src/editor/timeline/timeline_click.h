#pragma once

#include <QPointF>

namespace kestrova {

class SegmentTimeline;

// A single click on the timeline content where no item took the press:
// selects, by the click's lane and the items' time spans alone, the nearest
// marker within 8 pt in the marker band, else the shortest annotation,
// camera annotation or segment hit in its lane (a segment also seeks to the
// clicked time), else the clip under it on the clip row when there are two
// or more clips; with nothing there it clears the selection and seeks to the
// clicked time. Does nothing while a marker, block or trim handle is dragged.
void handleTimelineClick(SegmentTimeline& timeline, QPointF location);

}  // namespace kestrova
