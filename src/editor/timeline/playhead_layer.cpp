/*
 * Builds the playhead's timeline item from the timeline's current time, duration, content width
 * and read-out presence. The geometry functions place the red line on the card, the triangle head
 * on the card's top edge and the time chip in the ruler band, and playheadItem joins them into one
 * painting item at z 300. The paint closure holds the rectangles and text worked out at build
 * time, so the timeline replaces the whole item whenever the time or the presence moves. The
 * read-out is drawn, and its area claimed, only while the presence is above 0.
 */
#include "editor/timeline/playhead_layer.h"

#include "editor/timeline/playhead_triangle.h"
#include "editor/timeline/readout_time.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double readoutEdgeDistance = 44;
// Keeps the chip's centre at least 10 pt below the content's top so a short ruler band does not
// push it off the top.
constexpr double readoutCentreY = std::max(TimelineLayout::rulerHeight - 14, 10.0);
constexpr QSizeF readoutPadding{7, 4};
constexpr double readoutRadius = 6;
// At presence 0 the chip is drawn at 96% of its size, growing to full size at presence 1.
constexpr double readoutHiddenScale = 0.96;

QFont readoutFont() { return platform::systemFont(10, QFont::DemiBold, true); }

QRectF centredRect(QPointF centre, QSizeF size) {
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

// Opacity and scale both follow the presence: at 0.5 the chip is half opaque and scaled by 0.96 +
// 0.04 × 0.5 = 0.98.
void paintReadout(QPainter& painter, const QRectF& chip, const QString& text, double presence,
                  const platform::SystemColors& colors) {
    painter.setOpacity(presence);
    const double scale = readoutHiddenScale + (1 - readoutHiddenScale) * presence;
    // Translating to the centre, scaling and translating back scales the chip about its own
    // centre, so it shrinks in place rather than towards the origin.
    painter.translate(chip.center());
    painter.scale(scale, scale);
    painter.translate(-chip.center());
    DropShadow shadow;
    shadow.opacity = 0.18;
    shadow.radius = 5;
    shadow.offset = QPointF(0, 2);
    drawRoundedRectShadow(painter, chip, readoutRadius, shadow);
    painter.fillPath(continuousRoundedRectPath(chip, readoutRadius), colors.red());
    painter.setFont(readoutFont());
    painter.setPen(Qt::white);
    painter.drawText(chip, Qt::AlignCenter, text);
}

}  // namespace

QRectF PlayheadGeometry::lineRect(double x) {
    return centredRect(QPointF(x, TimelineLayout::cardCentre), lineSize);
}

QRectF PlayheadGeometry::headRect(double x) {
    // Centred 3 pt above the card's top edge, its apex reaching just past it.
    return centredRect(QPointF(x, TimelineLayout::rulerHeight - 3), headSize);
}

// Holds the centre x in [44, width − 44]; for width 600 and x 590 it stands at 556. Below width 88
// the right limit is raised to 44, so the chip is pinned at x 44.
QPointF PlayheadGeometry::readoutCentre(double x, double width) {
    const double right = std::max(width - readoutEdgeDistance, readoutEdgeDistance);
    return {std::max(readoutEdgeDistance, std::min(x, right)), readoutCentreY};
}

QRectF PlayheadGeometry::readoutRect(double x, double width, const QString& text) {
    const QFontMetricsF metrics(readoutFont());
    // The chip is the text's advance plus 7 pt on each side and the font's height plus 4 pt above
    // and below.
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * readoutPadding.width(),
                      metrics.height() + 2 * readoutPadding.height());
    return centredRect(readoutCentre(x, width), size);
}

TimelineItem playheadItem(const SegmentTimeline& timeline) {
    const double width = timeline.contentWidth();
    const double x = timeline.axis().xPosition(timeline.bindings().currentTime());
    const double presence = timeline.readoutPresence();
    const QString text = formatReadoutTime(timeline.bindings().currentTime(), timeline.bindings().duration());
    const QRectF line = PlayheadGeometry::lineRect(x);
    const QRectF head = PlayheadGeometry::headRect(x);
    const QRectF readout = PlayheadGeometry::readoutRect(x, width, text);

    TimelineItem item;
    item.id = QStringLiteral("playhead");
    item.z = PlayheadGeometry::z;
    // Grown 1 pt each way so the edge pixels of the line and head fall inside the item's bounds.
    item.bounds = line.united(head).adjusted(-1, -1, 1, 1);
    // The extra reach covers the chip's shadow (radius 5), with more below for its 2 pt downward
    // offset.
    if (presence > 0) item.bounds = item.bounds.united(readout.adjusted(-8, -8, 8, 10));
    // Everything is captured by value, so the item paints the state it was built from until it is
    // replaced.
    item.paint = [line, head, readout, text, presence](const TimelinePaintContext& context) {
        QPainter& painter = context.painter;
        painter.fillRect(line, context.colors.red());
        painter.fillPath(PlayheadTriangle::path(head), context.colors.red());
        if (presence > 0) paintReadout(painter, readout, text, presence, context.colors);
    };
    return item;
}

}  // namespace kestrova
