/*
 * Builds the two trim-handle timeline items and carries out their gestures. addTrimHandleItems
 * turns each trim time into an x on the time axis, TrimHandleGeometry::rect sets the chip beside
 * that line, and handleItem pairs a hit rectangle at the selected state's scale with a chip
 * painted at the motion's current selection share. The item's tap and drag callbacks hold the
 * timeline by reference and write its bindings and state through the trim_handles functions.
 * dragChanged sets the drag flag and selection that dragEnded later clears and relies on.
 */
#include "editor/timeline/trim_handles.h"

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_selection.h"
#include "editor/timeline/trim_handle_grip.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

using platform::withOpacity;

// The chip is 18 wide, so its centre stands 9 from either edge.
constexpr double halfWidth = TrimHandleGeometry::width / 2;

bool isHead(TrimHandleSelection end) { return end == TrimHandleSelection::head; }

double lerp(double from, double to, double share) { return from + (to - from) * share; }

// The handle's chip scaled about the midpoint of its edge on the trim line:
// selected, it grows by 2 %.
QRectF scaledRect(TrimHandleSelection end, const QRectF& rect, double selection) {
    // Example: selection 0.5 gives a scale of 1.01.
    const double scale = lerp(1, TrimHandleGeometry::selectedScale, selection);
    // The head grows about its right edge and the tail about its left, so the edge on the trim
    // line never moves.
    const QPointF anchor(isHead(end) ? rect.right() : rect.left(), rect.center().y());
    // Example: head rect (100, 20, 18×60), selection 1: anchor (118, 50); the top-left offset
    // (−18, −30) becomes (−18.36, −30.6), giving (99.64, 19.4) and size 18.36×61.2, so the right
    // edge stays at 118.
    return QRectF(anchor + (rect.topLeft() - anchor) * scale, rect.size() * scale);
}

// The handle's look `selection` of the way from not selected (0) to
// selected (1).
void paintHandle(const TimelinePaintContext& context, TrimHandleSelection end, const QRectF& rect, double selection) {
    QPainter& painter = context.painter;
    const QColor orange = context.colors.orange();
    const QColor label = context.colors.label();
    const double radius = TrimHandleGeometry::cornerRadius;
    // Clamped so that colours, shadow and border never pass either end state, whatever share is
    // passed in.
    const double share = std::clamp(selection, 0.0, 1.0);
    const auto look = [share](const QColor& from, const QColor& to) { return platform::mixed(from, to, share); };

    // The shadow's opacity goes from 3.5 % to 7 % and its blur from 5 to 7. It is drawn first, so
    // the chip covers it.
    DropShadow shadow;
    shadow.opacity = lerp(0.035, 0.07, share);
    shadow.radius = lerp(5, 7, share);
    shadow.offset = QPointF(0, 2);
    drawRoundedRectShadow(painter, rect, radius, shadow);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill blends from a faint label tint to an orange tint.
    painter.fillPath(continuousRoundedRectPath(rect, radius), look(withOpacity(label, 0.045), withOpacity(orange, 0.14)));
    // The border lies inside the chip's edge.
    const double borderWidth = lerp(1, 2, share);
    painter.strokePath(continuousRoundedRectInsideBorderPath(rect, radius, borderWidth),
                       QPen(look(withOpacity(label, 0.14), withOpacity(orange, 0.86)), borderWidth));
    painter.restore();

    // The grip keeps 8 pt from the top and bottom, the inner line 16 (scaled
    // with the handle).
    const double padding = TrimHandleGeometry::padding * rect.height() / TimelineLayout::cardHeight;
    const QRectF column = rect.adjusted(0, padding, 0, -padding);
    // The line is 1 pt wide: it is the head's last column and the tail's first, so it sits on the
    // trim line. Its height is clamped at 0, so a short chip gets an empty line, not a negative
    // one.
    const QRectF line(isHead(end) ? rect.right() - 1 : rect.left(), rect.top() + 2 * padding, 1,
                      std::max(rect.height() - 4 * padding, 0.0));
    painter.fillRect(line, withOpacity(label, lerp(0.16, 0.26, share)));
    TrimHandleGrip{look(withOpacity(label, 0.54), withOpacity(orange, 0.92)), end}.paint(painter, column,
                                                                                          context.colors);
}

TimelineItem handleItem(SegmentTimeline& timeline, TrimHandleSelection end, double trimX) {
    // This is read straight from state. `selection` below eases toward it over time.
    const bool selected = timeline.state().selectedTrimHandle == end;
    const QRectF unscaled = TrimHandleGeometry::rect(end, trimX, timeline.contentWidth());
    // The pointer finds the handle where it stands; it is drawn on its way.
    const QRectF rect = scaledRect(end, unscaled, selected ? 1 : 0);
    const double selection = timeline.motions().trimHandleSelection(end);
    const QRectF drawn = scaledRect(end, unscaled, selection);

    TimelineItem item;
    item.id = isHead(end) ? QStringLiteral("trim:head") : QStringLiteral("trim:tail");
    item.z = TrimHandleGeometry::z;
    // The bounds cover both the hit and drawn rectangles, so a repaint covers both. The margin
    // leaves room for the shadow, with 2 more below, where the shadow is offset.
    item.bounds = rect.united(drawn).adjusted(-8, -8, 8, 10);
    item.paint = [end, drawn, selection](const TimelinePaintContext& context) {
        paintHandle(context, end, drawn, selection);
    };
    item.hitShape.addRect(rect);
    item.toolTip = isHead(end) ? QStringLiteral("Drag to set the start trim") : QStringLiteral("Drag to set the end trim");
    // `selected` is fixed when the item is built, so a tap toggles against the state at that
    // build.
    item.onTap = [&timeline, end, selected](QPointF) { trim_handles::tapped(timeline, end, selected); };
    item.onDragChanged = [&timeline, end](const TimelineDrag& drag) {
        trim_handles::dragChanged(timeline, end, drag.location.x());
    };
    item.onDragEnded = [&timeline, end](const TimelineDrag&) { trim_handles::dragEnded(timeline, end); };
    return item;
}

void seekWithin(const SegmentTimelineBindings& b, double time) {
    // Nothing happens without an onSeek. The time is clamped to [0, duration], and a negative
    // duration counts as 0.
    if (b.onSeek) b.onSeek(std::clamp(time, 0.0, std::max(b.duration(), 0.0)));
}

}  // namespace

QRectF TrimHandleGeometry::rect(TrimHandleSelection end, double trimX, double contentWidth) {
    // The head's centre is half a chip left of the line, so its right edge lies on it. The tail's
    // centre is half a chip right of the line.
    const double wanted = isHead(end) ? trimX - halfWidth : trimX + halfWidth;
    // Keeps the chip inside the content. Example: head at trimX 4: wanted −5 becomes 9, and the
    // chip spans 0 to 18. If the content is narrower than a chip, the max wins and the centre is
    // 9.
    const double centre = std::max(std::min(wanted, contentWidth - halfWidth), halfWidth);
    return QRectF(centre - halfWidth, TimelineLayout::rulerHeight, width, TimelineLayout::cardHeight);
}

void addTrimHandleItems(SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const TimeAxis axis = timeline.axis();
    items.push_back(handleItem(timeline, TrimHandleSelection::head, axis.xPosition(b.headTrim())));
    // A tail trim of 0 means no tail trim, so that handle stands at the duration.
    items.push_back(
        handleItem(timeline, TrimHandleSelection::tail, axis.xPosition(keptRangeEnd(b.duration(), b.tailTrim()))));
}

namespace trim_handles {

void dragChanged(SegmentTimeline& timeline, TrimHandleSelection end, double x) {
    const SegmentTimelineBindings& b = timeline.bindings();
    SegmentTimelineState& state = timeline.state();
    (isHead(end) ? state.isDraggingHeadTrim : state.isDraggingTailTrim) = true;
    state.selectedTrimHandle = end;
    // The pointer is taken as the handle's centre, half a handle off the line.
    const double raw = timeline.axis().timeAtX(isHead(end) ? x + halfWidth : x - halfWidth);
    const double snapped = timeline.snapTime(std::nullopt, std::nullopt, raw, end);
    const double minimum = TrimHandleGeometry::minimumKeptLength;
    double trim = 0;
    if (isHead(end)) {
        // Example: duration 10, no tail trim: the kept end is 10, so a snapped 9.8 becomes 9.5. A
        // negative snap becomes 0.
        trim = std::max(std::min(snapped, keptRangeEnd(b.duration(), b.tailTrim()) - minimum), 0.0);
        b.headTrim.set(trim);
    } else {
        // Always an explicit end time: dragged to the end it stores the
        // duration, never the 0 that means no tail trim.
        trim = std::max(std::min(snapped, b.duration()), b.headTrim() + minimum);
        b.tailTrim.set(trim);
    }
    // Seeks to the trim point just written, so the playhead follows the handle.
    seekWithin(b, trim);
}

void dragEnded(SegmentTimeline& timeline, TrimHandleSelection end) {
    const SegmentTimelineBindings& b = timeline.bindings();
    SegmentTimelineState& state = timeline.state();
    (isHead(end) ? state.isDraggingHeadTrim : state.isDraggingTailTrim) = false;
    // The drag is over, so no snap time is kept.
    state.activeSnapTime.reset();
    seekWithin(b, isHead(end) ? b.headTrim() : keptRangeEnd(b.duration(), b.tailTrim()));
}

void tapped(SegmentTimeline& timeline, TrimHandleSelection end, bool wasSelected) {
    if (wasSelected) {
        timeline.state().selectedTrimHandle.reset();
        return;
    }
    // Clears every other selection first, so the handle is selected alone.
    timeline_selection::clearSelection(timeline);
    timeline.state().selectedTrimHandle = end;
}

}  // namespace trim_handles

}  // namespace kestrova
