// Timeline clips (split, speed, delete) and the commands on whatever is
// selected.

#include "editor/model/editor_view_model.h"

#include "editor/model/editor_item_lookup.h"

#include <algorithm>

namespace kestrova {

namespace {

// A split keeps at least this much on either side.
constexpr double kSplitMargin = 0.1;

// This orders clips by start time, for the sorted copy that deleteClip uses to choose the next
// selection.
bool sortedByStart(const TimelineClip& a, const TimelineClip& b) { return a.startTime < b.startTime; }

}  // namespace

bool EditorViewModel::canDeleteSelection() const {
    // A clip counts as deletable only while at least two clips exist, which is the same guard
    // deleteClip uses.
    return view_.selectedSegment || (view_.selectedClip && state_.timelineClips.size() >= 2) ||
           view_.selectedAnnotationID || view_.selectedMarkerID;
}

bool EditorViewModel::canDuplicateSelection() const {
    // There is no clip case here, because duplicateSelection has no branch for clips.
    return view_.selectedSegment || view_.selectedAnnotationID || view_.selectedMarkerID;
}

void EditorViewModel::splitClip(double time) {
    // The split must be at least 0.1 from either end of the video. With duration 10, only times
    // strictly between 0.1 and 9.9 pass.
    if (time <= kSplitMargin || time >= view_.duration - kSplitMargin) return;
    const auto split = std::find_if(state_.timelineClips.begin(), state_.timelineClips.end(), [&](const TimelineClip& c) {
        // The first clip in list order that holds the time with 0.1 to spare on each side is
        // split. A time closer than that to a clip edge does nothing.
        return c.startTime + kSplitMargin < time && time < c.endTime - kSplitMargin;
    });
    if (split == state_.timelineClips.end()) return;
    registerUndo(QStringLiteral("Split Clip"));

    const TimelineClip whole = *split;
    TimelineClip left = whole;
    left.id = QUuid::createUuid();
    left.endTime = time;
    TimelineClip right = whole;
    right.id = QUuid::createUuid();
    right.startTime = time;
    // The right half loses any zoom and returns to level 1 at the centre, while the left half
    // keeps the original's zoom.
    right.hasZoom = false;
    right.zoomLevel = 1.0;
    right.centerX = 0.5;
    right.centerY = 0.5;

    std::vector<TimelineClip> clips = state_.timelineClips;
    // The iterator offset into the stored list is reused to point at the same clip in the copy.
    const auto at = clips.begin() + (split - state_.timelineClips.begin());
    *at = left;
    clips.insert(at + 1, right);
    setTimelineClips(std::move(clips));
    setSelectedClip(right);
    setSelectedSegment(std::nullopt);
    applyPlayerMuteRule();
}

void EditorViewModel::setClipSpeed(const QUuid& clipID, double speed) {
    registerUndo(QStringLiteral("Edit Clip Speed"), editor_items::coalesceKey("clip_speed:", clipID));
    const auto index = editor_items::indexOf(state_.timelineClips, clipID);
    if (!index) return;
    std::vector<TimelineClip> clips = state_.timelineClips;
    // The speed is stored through TimelineClip::speedInRange.
    clips[*index].speed = TimelineClip::speedInRange(speed);
    setTimelineClips(std::move(clips));
    // The selection is set again from the stored list, so the selected clip reflects the new
    // speed.
    if (view_.selectedClip && view_.selectedClip->id == clipID) setSelectedClip(state_.timelineClips[*index]);
    applyPlayerMuteRule();
    if (view_.isPlaying) applyClipPlaybackRate(view_.currentTime);
}

void EditorViewModel::deleteClip() {
    if (!view_.selectedClip || state_.timelineClips.size() < 2) return;
    registerUndo(QStringLiteral("Delete Clip"));

    const TimelineClip deleted = *view_.selectedClip;
    std::vector<TimelineClip> sorted = state_.timelineClips;
    std::stable_sort(sorted.begin(), sorted.end(), sortedByStart);
    // This sorted list, without the deleted clip, is built before the removal and used only to
    // pick what to select next.
    std::erase_if(sorted, [&](const TimelineClip& c) { return c.id == deleted.id; });

    std::vector<TimelineClip> clips = state_.timelineClips;
    editor_items::removeAll(clips, deleted.id);
    setTimelineClips(std::move(clips));

    std::optional<TimelineClip> next;
    // Selection moves to the first clip starting at or after the deleted clip's end, or else to
    // the last clip ending at or before its start. For example, deleting 4–7 from 0–4, 4–7, 7–10
    // selects 7–10, and deleting 7–10 selects 4–7. Fewer than two remaining clips leave nothing
    // selected.
    if (state_.timelineClips.size() >= 2) {
        const auto after = std::find_if(sorted.begin(), sorted.end(),
                                        [&](const TimelineClip& c) { return c.startTime >= deleted.endTime; });
        if (after != sorted.end()) {
            next = *after;
        } else {
            const auto before = std::find_if(sorted.rbegin(), sorted.rend(),
                                             [&](const TimelineClip& c) { return c.endTime <= deleted.startTime; });
            if (before != sorted.rend()) next = *before;
        }
    }
    setSelectedClip(next);
    applyPlayerMuteRule();
}

void EditorViewModel::deleteSelection() {
    // Only one kind is deleted per call, in this priority: segment, then clip, then annotation,
    // then marker.
    if (view_.selectedSegment) {
        const QUuid id = view_.selectedSegment->id;
        deleteSegment(id);
    } else if (state_.timelineClips.size() >= 2 && view_.selectedClip) {
        deleteClip();
    } else if (view_.selectedAnnotationID) {
        deleteAnnotation();
    } else if (view_.selectedMarkerID) {
        deleteMarker();
    }
}

void EditorViewModel::duplicateSelection() {
    if (view_.selectedSegment) {
        const EditSegment segment = *view_.selectedSegment;
        duplicateSegment(segment);
    } else if (view_.selectedAnnotationID) {
        duplicateAnnotation();
    } else if (view_.selectedMarkerID) {
        duplicateMarker();
    }
}

}  // namespace kestrova
