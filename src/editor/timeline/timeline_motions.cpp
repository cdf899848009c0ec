/*
 * Keeps one animated value per lane block, keyed by id, plus six fixed ones for the trim handles,
 * the trimmed range and its badges; each reports every step through the moved callback. follow()
 * reads the timeline's bindings and state, retargets every value, and drops the block values whose
 * segment or annotation is gone. Item builders read the current values through the getters, and
 * isMoving() tells whether any value is still running.
 */
#include "editor/timeline/timeline_motions.h"

#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/trim_handles.h"

#include <algorithm>
#include <set>

namespace kestrova {

namespace {

using platform::Motion;
using platform::MotionCurve;

// Blocks and trim handles use springs; the trimmed range and the badges use an ease-out.
MotionCurve blockSpring() { return MotionCurve::spring(0.25, 0.85); }
MotionCurve trimHandleSpring() { return MotionCurve::spring(0.22, 0.86); }
MotionCurve trimmedRangeEase() { return MotionCurve::easeOut(0.12); }

void moveTo(Motion& motion, double target, bool animated) {
    if (animated) {
        motion.animateTo(target);
    } else {
        // Jumping sets the value at once; this is used on the first follow, so nothing animates
        // from a default.
        motion.jumpTo(target);
    }
}

}  // namespace

TimelineMotions::TimelineMotions(std::function<void()> moved, QObject* parent)
    : QObject(parent),
      moved_(std::move(moved)),
      headHandle_(trimHandleSpring()),
      tailHandle_(trimHandleSpring()),
      headTrim_(trimmedRangeEase()),
      keptEnd_(trimmedRangeEase()),
      headBadge_(trimmedRangeEase()),
      tailBadge_(trimmedRangeEase()) {
    for (Motion* motion : {&headHandle_, &tailHandle_, &headTrim_, &keptEnd_, &headBadge_, &tailBadge_}) add(*motion);
}

TimelineMotions::~TimelineMotions() = default;

void TimelineMotions::add(Motion& motion) {
    // Every value change of any motion calls moved_, so the timeline can remake its items at every
    // step.
    connect(&motion, &Motion::valueChanged, this, [this] { moved_(); });
}

void TimelineMotions::follow(const SegmentTimeline& timeline) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const SegmentTimelineState& state = timeline.state();
    const bool animated = followed_;
    followed_ = true;

    std::set<QUuid> present;
    const auto followBlock = [&](const QUuid& id, bool selected) {
        present.insert(id);
        auto& motion = blocks_[id];
        if (!motion) {
            // A new block's motion starts at its target, so the animateTo below has nowhere to go
            // and the block appears already in place.
            motion = std::make_unique<Motion>(blockSpring(), selected ? 1 : 0);
            add(*motion);
        }
        motion->animateTo(selected ? 1 : 0);
    };
    const std::optional<EditSegment>& selectedSegment = b.selectedSegment();
    for (const EditSegment& segment : b.segments()) {
        followBlock(segment.id, selectedSegment && selectedSegment->id == segment.id);
    }
    const std::optional<QUuid> selectedAnnotation = b.selectedAnnotationID();
    for (const Annotation& annotation : b.annotations()) followBlock(annotation.id, selectedAnnotation == annotation.id);
    // Blocks no longer among the segments or annotations lose their motion; one that comes back
    // later starts afresh at its target.
    std::erase_if(blocks_, [&present](const auto& entry) { return !present.contains(entry.first); });

    moveTo(headHandle_, state.selectedTrimHandle == TrimHandleSelection::head ? 1 : 0, animated);
    moveTo(tailHandle_, state.selectedTrimHandle == TrimHandleSelection::tail ? 1 : 0, animated);
    moveTo(headTrim_, b.headTrim(), animated);
    moveTo(keptEnd_, keptRangeEnd(b.duration(), b.tailTrim()), animated);
    // A badge lights while its handle is selected or while its end is being dragged.
    moveTo(headBadge_, state.selectedTrimHandle == TrimHandleSelection::head || state.isDraggingHeadTrim ? 1 : 0,
         animated);
    moveTo(tailBadge_, state.selectedTrimHandle == TrimHandleSelection::tail || state.isDraggingTailTrim ? 1 : 0,
         animated);
}

double TimelineMotions::blockSelection(const QUuid& id, bool selected) const {
    const auto found = blocks_.find(id);
    // Falls back to the unanimated value for an id that follow has not seen.
    return found == blocks_.end() ? (selected ? 1 : 0) : found->second->value();
}

double TimelineMotions::trimHandleSelection(TrimHandleSelection end) const {
    return (end == TrimHandleSelection::head ? headHandle_ : tailHandle_).value();
}

double TimelineMotions::badgeHighlight(TrimHandleSelection end) const {
    return (end == TrimHandleSelection::head ? headBadge_ : tailBadge_).value();
}

bool TimelineMotions::isMoving() const {
    if (std::any_of(blocks_.begin(), blocks_.end(), [](const auto& entry) { return entry.second->isRunning(); })) {
        return true;
    }
    for (const Motion* motion : {&headHandle_, &tailHandle_, &headTrim_, &keptEnd_, &headBadge_, &tailBadge_}) {
        if (motion->isRunning()) return true;
    }
    return false;
}

}  // namespace kestrova
