/*
 * Makes the items painted beneath the blocks: the card, three lane backgrounds and the separators,
 * all at z 0, plus the snap guide during a drag. Each painting item captures the content width and
 * paints only the visible part of its shape, so a zoomed strip paints just what the viewport
 * shows. The lane tints are picked through member-function pointers to the palette's getters and
 * called at paint time, so they follow the palette in use.
 */
#include "editor/timeline/timeline_backdrop.h"

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

using platform::withOpacity;

constexpr double cardRadius = 12;
constexpr double laneRadius = 8;
constexpr double laneEndGap = 6;
constexpr double snapGuideZ = 145;

void paintCard(const TimelinePaintContext& context, double width) {
    const QRectF card =
        context.visiblePart(QRectF(0, TimelineLayout::rulerHeight, width, TimelineLayout::cardHeight));
    // Nothing to paint when no part of the card is in view.
    if (card.width() <= 0) return;
    DropShadow shadow;
    shadow.opacity = 0.06;
    shadow.radius = 8;
    shadow.offset = QPointF(0, 2);
    drawRoundedRectShadow(context.painter, card, cardRadius, shadow);
    context.painter.fillPath(continuousRoundedRectPath(card, cardRadius),
                             withOpacity(context.colors.controlBackground(), 0.96));
    context.painter.setPen(QPen(withOpacity(context.colors.label(), 0.10), 1));
    context.painter.setBrush(Qt::NoBrush);
    context.painter.drawPath(continuousRoundedRectPath(card, cardRadius));
}

void paintLane(const TimelinePaintContext& context, double width, double top, const QColor& tint, double fill,
               double stroke) {
    // Lanes stop 6 pt short of each end; content 10 pt wide or less gives a lane of no width,
    // which is skipped.
    const double laneWidth = std::max(width - 2 * laneEndGap, 0.0);
    const QRectF lane =
        context.visiblePart(QRectF(width / 2 - laneWidth / 2, top, laneWidth, TimelineLayout::laneHeight));
    if (lane.width() <= 0) return;
    const QPainterPath path = continuousRoundedRectPath(lane, laneRadius);
    context.painter.fillPath(path, withOpacity(tint, fill));
    context.painter.setPen(QPen(withOpacity(tint, stroke), 1));
    context.painter.setBrush(Qt::NoBrush);
    context.painter.drawPath(path);
}

// Lines 2 pt above each lane's top.
void paintSeparators(const TimelinePaintContext& context, double width) {
    const QColor color = withOpacity(context.colors.label(), 0.08);
    for (double laneTop :
         {TimelineLayout::segmentLaneTop, TimelineLayout::annotationLaneTop, TimelineLayout::cameraLaneTop}) {
        // A 1 pt line from 2.5 to 1.5 pt above the lane's top, centred 2 pt above it.
        const QRectF line(0, laneTop - 2.5, width, 1);
        context.painter.fillRect(context.visiblePart(line), color);
    }
}

}  // namespace

void addBackdropItems(double width, TimelineItems& items) {
    // The bounds reach 12 pt below the card for its shadow's 8 pt radius and 2 pt downward offset.
    const QRectF card(0, TimelineLayout::rulerHeight, width, TimelineLayout::cardHeight);
    // The card's shadow reaches below it.
    items.push_back(TimelineItem::painting(QStringLiteral("card"), 0, card.adjusted(-8, -8, 8, 12),
                                           [width](const TimelinePaintContext& context) { paintCard(context, width); }));

    struct Lane {
        const char* id;
        double top;
        // A pointer to one of SystemColors' colour getters, called on the paint context's palette.
        QColor (platform::SystemColors::*tint)() const;
        double fill;
        double stroke;
    };
    const Lane lanes[] = {
        {"segmentLane", TimelineLayout::segmentLaneTop, &platform::SystemColors::blue, 0.065, 0.117},
        {"annotationLane", TimelineLayout::annotationLaneTop, &platform::SystemColors::cyan, 0.075, 0.135},
        {"cameraLane", TimelineLayout::cameraLaneTop, &platform::SystemColors::orange, 0.075, 0.135},
    };
    for (const Lane& lane : lanes) {
        // The bounds are 1 pt taller at top and bottom so the lane's 1 pt outline stays inside.
        items.push_back(TimelineItem::painting(
            QString::fromLatin1(lane.id), 0, QRectF(0, lane.top - 1, width, TimelineLayout::laneHeight + 2),
            [width, lane](const TimelinePaintContext& context) {
                paintLane(context, width, lane.top, (context.colors.*lane.tint)(), lane.fill, lane.stroke);
            }));
    }

    // Spans from 3 pt above the segment lane to 1 pt above the camera lane's top, covering all
    // three separator lines.
    const QRectF separators(0, TimelineLayout::segmentLaneTop - 3, width,
                            TimelineLayout::cameraLaneTop - TimelineLayout::segmentLaneTop + 2);
    items.push_back(TimelineItem::painting(QStringLiteral("separators"), 0, separators,
                                           [width](const TimelinePaintContext& context) {
                                               paintSeparators(context, width);
                                           }));
}

void addSnapGuideItem(const SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineState& state = timeline.state();
    // Only while a snap time is held and a block or trim drag is on; every block drag, annotations
    // included, sets isDraggingSegment.
    if (!state.activeSnapTime ||
        !(state.isDraggingSegment || state.isDraggingHeadTrim || state.isDraggingTailTrim)) {
        return;
    }
    const double x = timeline.axis().xPosition(*state.activeSnapTime);
    // A 1 pt line centred on the snap time's x, as tall as the card.
    const QRectF guide(x - 0.5, TimelineLayout::rulerHeight, 1, TimelineLayout::cardHeight);
    // z 145 sits above the selected annotation blocks at 100 and the segment blocks at 20.
    items.push_back(TimelineItem::painting(QStringLiteral("snapGuide"), snapGuideZ, guide,
                                           [guide](const TimelinePaintContext& context) {
                                               context.painter.fillRect(guide,
                                                                        withOpacity(context.colors.accent(), 0.45));
                                           }));
}

}  // namespace kestrova
