#pragma once

#include "editor/timeline/timeline_item.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kestrova {

class SegmentTimeline;

// Where the playhead's parts stand for the playhead at x on content `width`
// wide: the red line across the card, the head on the card's top edge and
// the scrub read-out in the ruler band, kept 44 pt inside the content.
struct PlayheadGeometry {
    static constexpr double z = 300;
    static constexpr QSizeF lineSize{2, 166};
    static constexpr QSizeF headSize{11, 7};

    static QRectF lineRect(double x);
    static QRectF headRect(double x);
    static QPointF readoutCentre(double x, double width);
    // The read-out chip around `text`: its padding, centred at readoutCentre.
    static QRectF readoutRect(double x, double width, const QString& text);
};

// The playhead layer of the timeline, drawn above everything and never in
// the pointer's way; the read-out shows the playhead's time while scrubbing,
// scaling and fading in and out with the timeline's readoutPresence.
TimelineItem playheadItem(const SegmentTimeline& timeline);

}  // namespace kestrova
