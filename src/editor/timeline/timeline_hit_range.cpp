/*
 * Works out how far lane blocks reach for the pointer horizontally. It uses that reach to decide
 * whether a press lands on a segment or annotation block rather than on open lane, where a drag
 * may scrub.
 */
#include "editor/timeline/timeline_hit_range.h"

#include "editor/timeline/timeline_layout.h"
#include "project/annotation.h"
#include "project/edit_segment.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr double hitReach = 4;
constexpr double minimumHitWidth = 16;

template <typename Item, typename Filter>
bool anyHit(const std::vector<Item>& items, const TimeAxis& axis, double x, Filter filter) {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) {
        // Only items passing the filter count, and each is tested against its widened hit range.
        return filter(item) && blockHitRange(axis, item.startTime, item.endTime).contains(x);
    });
}

}  // namespace

BlockHitRange blockHitRange(const TimeAxis& axis, double startTime, double endTime) {
    const double start = axis.xPosition(startTime);
    const double end = axis.xPosition(endTime);
    // A block from x 100 to 105 is widened to 16 pt and reaches out 4 pt on either side, so it
    // answers from 96 to 120.
    return {start - hitReach, start + std::max(end - start, minimumHitWidth) + hitReach};
}

bool canStartScrub(QPointF press, const TimeAxis& axis, const std::vector<EditSegment>& segments,
                   const std::vector<Annotation>& annotations) {
    const double x = press.x();
    const double y = press.y();
    const auto any = [](const auto&) { return true; };
    const auto isCamera = [](const Annotation& a) { return a.type == AnnotationType::camera; };
    const auto isNotCamera = [](const Annotation& a) { return a.type != AnnotationType::camera; };
    using Layout = TimelineLayout;
    // Each lane checks only its own items, so a press in one lane's band over another lane's block
    // can still scrub.
    if (Layout::inLane(y, Layout::segmentLaneTop) && anyHit(segments, axis, x, any)) return false;
    if (Layout::inLane(y, Layout::annotationLaneTop) && anyHit(annotations, axis, x, isNotCamera)) return false;
    if (Layout::inLane(y, Layout::cameraLaneTop) && anyHit(annotations, axis, x, isCamera)) return false;
    return true;
}

}  // namespace kestrova
