/*
 * Routes a click to the first lane item under it, trying the marker band, the annotation lane, the
 * camera lane and the segment lane in that order, and otherwise clears the selection and seeks.
 * Each helper returns whether it selected something, so handleTimelineClick stops at the first one
 * that does. Annotations and segments under the click are ranked shortest span first, so a short
 * block stacked over a long one wins. Clips are found on a separate axis scaled to the ripple
 * layout's total length rather than on the timeline's own time axis.
 */
#include "editor/timeline/timeline_click.h"

#include "editor/timeline/clip_ripple_items.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_hit_range.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_selection.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Distance in points, either side of a marker's x, within which a click still picks that marker.
constexpr double markerClickDistance = 8;
// The clip row's axis is never shorter than this, in seconds.
constexpr double minimumClipAxisLength = 0.0001;

// The hit items of `items` that `accept` takes, shortest first (stable).
template <typename Item, typename Accept>
std::vector<const Item*> hitShortestFirst(const std::vector<Item>& items, const TimeAxis& axis, double x,
                                          Accept accept) {
    std::vector<const Item*> hits;
    for (const Item& item : items) {
        // Only items that `accept` takes are tested, each against the x range that blockHitRange
        // derives from its start and end times on the axis.
        if (accept(item) && blockHitRange(axis, item.startTime, item.endTime).contains(x)) hits.push_back(&item);
    }
    // Stable, so among spans of equal length the one earlier in the list wins; spans of 4 s and
    // 1.5 s both under x give the 1.5 s item first.
    std::stable_sort(hits.begin(), hits.end(), [](const Item* a, const Item* b) {
        return a->endTime - a->startTime < b->endTime - b->startTime;
    });
    return hits;
}

// Picks the marker closest to the click, e.g. markers at x 100 and 105 with a click at 103 are 3
// and 2 pt away, so the second is selected.
bool selectMarkerNear(SegmentTimeline& timeline, const TimeAxis& axis, double x) {
    std::vector<const TimelineMarker*> near;
    for (const TimelineMarker& marker : timeline.bindings().markers()) {
        if (std::abs(x - axis.xPosition(marker.time)) <= markerClickDistance) near.push_back(&marker);
    }
    if (near.empty()) return false;
    std::stable_sort(near.begin(), near.end(), [&](const TimelineMarker* a, const TimelineMarker* b) {
        return std::abs(x - axis.xPosition(a->time)) < std::abs(x - axis.xPosition(b->time));
    });
    timeline_selection::selectMarker(timeline, *near.front());
    return true;
}

// With `camera` false every non-camera annotation is a candidate; with it true only camera
// annotations are.
bool selectAnnotationAt(SegmentTimeline& timeline, const TimeAxis& axis, double x, bool camera) {
    const auto hits = hitShortestFirst(timeline.bindings().annotations(), axis, x, [camera](const Annotation& a) {
        return (a.type == AnnotationType::camera) == camera;
    });
    if (hits.empty()) return false;
    timeline_selection::selectAnnotation(timeline, *hits.front());
    return true;
}

bool selectSegmentAt(SegmentTimeline& timeline, const TimeAxis& axis, double x) {
    const auto hits =
        hitShortestFirst(timeline.bindings().segments(), axis, x, [](const EditSegment&) { return true; });
    if (hits.empty()) return false;
    timeline_selection::selectSegment(timeline, *hits.front());
    // Of all the hits only a segment hit also seeks, and only when an onSeek callback is bound.
    if (timeline.bindings().onSeek) timeline.bindings().onSeek(axis.timeAtX(x));
    return true;
}

bool selectClipAt(SegmentTimeline& timeline, const TimeAxis& axis, double x) {
    const std::vector<TimelineClip>& clips = timeline.bindings().timelineClips();
    // A lone clip is never selected.
    if (clips.size() < 2) return false;
    const ClipRipple ripple = clipRippleItems(clips);
    // Spans ripple.total seconds over the same width and inset; the clamp keeps the axis length
    // above zero when the clips add up to nothing.
    const TimeAxis clipAxis{std::max(ripple.total, minimumClipAxisLength), axis.width, axis.inset};
    const double t = clipAxis.timeAtX(x);
    const auto clicked = std::find_if(ripple.items.begin(), ripple.items.end(), [t](const ClipRippleItem& item) {
        // The interval is half-open, so a time exactly on the border between two clips picks the
        // later clip.
        return item.visualStart <= t && t < item.visualEnd;
    });
    if (clicked == ripple.items.end()) return false;
    timeline_selection::selectClip(timeline, clicked->clip);
    return true;
}

}  // namespace

void handleTimelineClick(SegmentTimeline& timeline, QPointF location) {
    // A drag ending in a click must not also change the selection or seek.
    if (timeline.state().isDraggingItem()) return;
    const TimeAxis axis = timeline.axis();
    const double x = location.x();
    const double y = location.y();
    using Layout = TimelineLayout;
    // The marker band runs from y 0 down to the top of the segment lane.
    if (0 <= y && y < Layout::segmentLaneTop && selectMarkerNear(timeline, axis, x)) return;
    if (Layout::inLane(y, Layout::annotationLaneTop) && selectAnnotationAt(timeline, axis, x, false)) return;
    if (Layout::inLane(y, Layout::cameraLaneTop) && selectAnnotationAt(timeline, axis, x, true)) return;
    if (Layout::inLane(y, Layout::segmentLaneTop)) {
        // The segment is tried first, so a segment lying over clips takes the click before the
        // clip row does.
        if (selectSegmentAt(timeline, axis, x) || selectClipAt(timeline, axis, x)) return;
    }
    const double time = axis.timeAtX(x);
    timeline_selection::clearSelection(timeline);
    if (timeline.bindings().onSeek) timeline.bindings().onSeek(time);
}

}  // namespace kestrova
