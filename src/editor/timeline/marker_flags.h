#pragma once

#include "editor/timeline/timeline_item.h"

#include <QString>

namespace kestrova {

class SegmentTimeline;
struct TimelineMarker;

// The flag of a timeline marker: a line 2 x 166 over the card at the
// marker's time and a title chip centred at y 34, just below the ruler.
// A click selects the marker alone and seeks to it, a drag of 5 pt or more moves
// it within the kept range, a double click opens its title editor.
//
// The line stacks among the lanes; the chip stands above the trim handles
// (z 200), so that a flag at a trim point (a marker at 0:00) is reached on
// its chip while the handle keeps the rest of its height. Either is raised
// above the other flags' while its marker is edited or dragged.
struct MarkerFlagGeometry {
    static constexpr double zResting = 50;
    static constexpr double zRaised = 100;
    static constexpr double titleZResting = 250;
    static constexpr double titleZRaised = 260;
    static constexpr double dragDistance = 5;
    static constexpr double chipCentreY = 34;
    static constexpr double lineWidth = 2;
    // The title editor's width bounds.
    static constexpr double editorMinimumWidth = 60;
    static constexpr double editorMaximumWidth = 150;

    static QFont titleFont();
    static QRectF lineRect(double x);
    // The chip around `title`: 8 pt of padding to either side, 3 above and below.
    static QRectF chipRect(double x, const QString& title);
};

// Two items per marker, in the order of the markers: its line and its
// title chip, each raised while the marker is edited or dragged.
void addMarkerFlagItems(SegmentTimeline& timeline, TimelineItems& items);

// What the flags do. Each writes the timeline's bindings and state; the
// caller refreshes the timeline afterwards.
namespace marker_flags {

// Opens the title editor with the marker's title and selects the marker;
// the playhead stays.
void beginTitleEdit(SegmentTimeline& timeline, const TimelineMarker& marker);
// Moves the marker live to the time at `x`, clamped to the kept range and
// unsnapped. The first change of a drag selects the marker only.
void dragChanged(SegmentTimeline& timeline, const TimelineMarker& marker, double x);
// Reports the moved marker once. The live moves are put back first, so the
// owner's record of the edit starts from the marker as it was.
void dragEnded(SegmentTimeline& timeline, const TimelineMarker& marker);
// Reports the marker with the editor's title ("Marker" when empty) and
// closes the editor.
void commitTitle(SegmentTimeline& timeline, const TimelineMarker& marker);

}  // namespace marker_flags

}  // namespace kestrova
