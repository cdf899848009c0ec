/*
 * Lays out and paints the stripes over the cut head and tail of the recording and the In/Out
 * badges shown during a trim drag. addTrimmedRangeOverlayItem reads the timeline's bindings, state
 * and motions, and passes the eased trim times to TrimmedRangeOverlayLayout::make, which turns
 * them into x positions on the time axis. The layout and badges are captured by value in a paint
 * closure that clips to the card. The stripes follow the eased times while the badges name the
 * stored ones.
 */
#include "editor/timeline/trimmed_range_overlay.h"

#include "editor/timeline/diagonal_stripe_pattern.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/trim_badge.h"
#include "editor/timeline/trim_handles.h"
#include "overlays/continuous_rounded_rect.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// The smallest trim that counts as a cut.
constexpr double cutThreshold = 0.0001;
constexpr double badgeMinimumAreaWidth = 28;
constexpr double badgeDistanceFromLine = 70;
constexpr double badgeDistanceFromAxisEnd = 54;
// The badges' centre height, as a fraction of the card's.
constexpr double badgeHeightFraction = 0.52;
constexpr double panelCornerRadius = 12;

// Spans the whole content width and the card's height below the ruler.
QRectF panelRect(double contentWidth) {
    return QRectF(0, TimelineLayout::rulerHeight, contentWidth, TimelineLayout::cardHeight);
}

}  // namespace

// `selectedTrimHandle` counts as true whenever it holds either handle.
bool TrimmedRangeOverlayLayout::isShown(double headTrim, double tailTrim, const SegmentTimelineState& state) {
    return headTrim > 0 || tailTrim > 0 || state.selectedTrimHandle || state.isDraggingHeadTrim ||
           state.isDraggingTailTrim;
}

TrimmedRangeOverlayLayout TrimmedRangeOverlayLayout::make(double duration, double headTrim, double tailTrim,
                                                          const SegmentTimelineState& state, double contentWidth) {
    const TimeAxis axis{duration, contentWidth};
    const double inset = axis.inset;
    const double axisEnd = contentWidth - inset;
    const double end = keptRangeEnd(duration, tailTrim);

    TrimmedRangeOverlayLayout layout;
    // Kept between the axis inset and the axis end.
    layout.headX = std::max(inset, std::min(axis.xPosition(headTrim), axisEnd));
    // Never left of headX, so the kept span is never negative.
    layout.endX = std::max(layout.headX, std::min(axis.xPosition(end), axisEnd));
    // The head stripe runs from the content's left edge, inset included, to headX. Trims under
    // 0.0001 s draw no stripe.
    if (headTrim > cutThreshold) layout.headStripeWidth = std::max(layout.headX, 0.0);
    // make reads `tailTrim` through keptRangeEnd, so a positive kept-end time passed in its place
    // gives that same end.
    if (end < duration - cutThreshold) layout.tailStripeWidth = std::max(contentWidth - layout.endX, 0.0);

    if (state.isDraggingHeadTrim || state.isDraggingTailTrim) {
        const double y = TimelineLayout::rulerHeight + badgeHeightFraction * TimelineLayout::cardHeight;
        if (layout.headX - inset >= badgeMinimumAreaWidth) {
            // Example: inset 16. For headX 200 the badge centre is max(130, 70) = 130; for headX
            // 100 it is max(30, 70) = 70, held 54 from the axis start.
            layout.inBadgeCentre =
                QPointF(std::max(layout.headX - badgeDistanceFromLine, inset + badgeDistanceFromAxisEnd), y);
        }
        if (axisEnd - layout.endX >= badgeMinimumAreaWidth) {
            layout.outBadgeCentre =
                QPointF(std::min(layout.endX + badgeDistanceFromLine, axisEnd - badgeDistanceFromAxisEnd), y);
        }
    }
    return layout;
}

void addTrimmedRangeOverlayItem(const SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const SegmentTimelineState& state = timeline.state();
    const TimelineMotions& motions = timeline.motions();
    const double duration = b.duration();
    const double headTrim = b.headTrim();
    const double keptEnd = keptRangeEnd(duration, b.tailTrim());
    // The stripes and badges ease to the trim points; the badges name them.
    const double shownHeadTrim = motions.shownHeadTrim();
    const double shownKeptEnd = motions.shownKeptEnd();
    // Keeps the overlay drawn while the stripes ease back after the trims are removed and nothing
    // is selected or dragged.
    const bool easingAway = shownHeadTrim > cutThreshold || shownKeptEnd < duration - cutThreshold;
    if (!TrimmedRangeOverlayLayout::isShown(headTrim, b.tailTrim(), state) && !easingAway) return;

    const double width = timeline.contentWidth();
    const TrimmedRangeOverlayLayout layout =
        TrimmedRangeOverlayLayout::make(duration, shownHeadTrim, shownKeptEnd, state, width);
    // The badges take the stored trim times, so their labels name the target while their positions
    // ease.
    const TrimBadge inBadge{TrimHandleSelection::head, motions.badgeHighlight(TrimHandleSelection::head), headTrim,
                            duration};
    const TrimBadge outBadge{TrimHandleSelection::tail, motions.badgeHighlight(TrimHandleSelection::tail), keptEnd,
                             duration};

    const QRectF panel = panelRect(width);
    items.push_back(TimelineItem::painting(
        QStringLiteral("trimmedRange"), TrimmedRangeOverlayLayout::z, panel,
        [layout, panel, inBadge, outBadge](const TimelinePaintContext& context) {
            QPainter& painter = context.painter;
            painter.save();
            // Stripes and badges stay on the card.
            painter.setClipPath(continuousRoundedRectPath(panel, panelCornerRadius), Qt::IntersectClip);
            // Stripes 1 pt wide or less are not painted.
            if (layout.headStripeWidth > 1) {
                paintTrimmedAreaStripes(painter, panel, layout.headStripeWidth, TrimHandleSelection::head,
                                        context.colors);
            }
            if (layout.tailStripeWidth > 1) {
                paintTrimmedAreaStripes(painter, panel, layout.tailStripeWidth, TrimHandleSelection::tail,
                                        context.colors);
            }
            if (layout.inBadgeCentre) inBadge.paint(painter, *layout.inBadgeCentre, context.colors);
            if (layout.outBadgeCentre) outBadge.paint(painter, *layout.outBadgeCentre, context.colors);
            // Restores the painter, which also drops the card clip.
            painter.restore();
        }));
}

}  // namespace kestrova
