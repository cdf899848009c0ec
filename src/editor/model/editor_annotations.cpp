// Annotations and markers: adding, copying, editing and deleting them, and the
// keyframes that moving a camera overlay or changing a spotlight records.

#include "editor/model/editor_view_model.h"

#include "editor/model/editor_item_lookup.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kestrova {

namespace {

// A copied annotation lasts at least this long.
constexpr double kShortestCopy = 0.2;
// A copy sits this far down and right of a free original, inside the margin.
constexpr double kCopyOffset = 0.04;
// kCopyMargin bounds each coordinate of a copied point to the range 0.05 to 0.95, so an original
// at x 0.93 gets a copy at 0.95 rather than 0.97.
constexpr double kCopyMargin = 0.05;
// A keyframe this close to the playhead is replaced rather than joined.
constexpr double kKeyframeSnap = 0.03;
// A dimming change of 0.001 or less does not count as an edit for keyframe recording, while the
// spotlight radius is compared exactly.
constexpr double kDimmingTolerance = 0.001;

// Qt compares points and sizes with a tolerance; a drag by the smallest step
// still counts here.
bool exactlyEqual(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }
bool exactlyEqual(QSizeF a, QSizeF b) { return a.width() == b.width() && a.height() == b.height(); }

QPointF offsetCopy(QPointF point) {
    // Each coordinate moves by kCopyOffset and is then clamped into the margin. For example, (0.5,
    // 0.94) becomes (0.54, 0.95). A point already at 0.95 stays where it is, so the copy can sit
    // exactly on the original.
    const auto move = [](double value) { return std::clamp(value + kCopyOffset, kCopyMargin, 1 - kCopyMargin); };
    return {move(point.x()), move(point.y())};
}

// Puts `key` in place of the keyframe within kKeyframeSnap of its time, or
// adds it and keeps the list in time order.
template <typename Keyframe>
void recordKeyframe(std::vector<Keyframe>& keys, Keyframe key) {
    // Only the first keyframe in list order within kKeyframeSnap is replaced. With keys at 1.00
    // and 1.02, a new key at 1.01 overwrites the one at 1.00 and leaves 1.02 in place.
    const auto near = std::find_if(keys.begin(), keys.end(),
                                   [&](const Keyframe& k) { return std::abs(k.time - key.time) < kKeyframeSnap; });
    if (near != keys.end()) {
        *near = std::move(key);
        return;
    }
    keys.push_back(std::move(key));
    // The sort runs only after an append, so the new key lands in time order among the rest.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

template <typename Keyframe>
std::vector<Keyframe>& keyframesOf(Annotation& annotation) {
    // The field is chosen at compile time. Any Keyframe type other than CameraKeyframe selects
    // spotlightKeyframes.
    if constexpr (std::is_same_v<Keyframe, CameraKeyframe>) {
        return annotation.cameraKeyframes;
    } else {
        return annotation.spotlightKeyframes;
    }
}

// Applies `edit` to the keyframes of `Keyframe`'s kind of the annotation
// `annotationID`, when there is one.
template <typename Keyframe, typename Edit>
void editKeyframes(EditorViewModel& model, const QUuid& annotationID, Edit edit) {
    // A missing annotation returns before anything is copied, so the model is left untouched.
    const auto index = editor_items::indexOf(model.annotations(), annotationID);
    if (!index) return;
    std::vector<Annotation> annotations = model.annotations();
    // The edit works on a copy of the whole list. setAnnotations is called only when the edit
    // returns true, so a failed edit publishes nothing.
    if (edit(keyframesOf<Keyframe>(annotations[*index]))) model.setAnnotations(std::move(annotations));
}

template <typename Keyframe>
void setKeyframeEasing(EditorViewModel& model, const QUuid& annotationID, const QUuid& keyframeID,
                       KeyframeEasing easing) {
    editKeyframes<Keyframe>(model, annotationID, [&](std::vector<Keyframe>& keys) {
        const auto key = editor_items::indexOf(keys, keyframeID);
        if (key) keys[*key].easing = easing;
        // This returns false for an unknown keyframe id, so the list is not republished in that
        // case.
        return key.has_value();
    });
}

template <typename Keyframe>
void deleteKeyframe(EditorViewModel& model, const QUuid& annotationID, const QUuid& keyframeID) {
    editKeyframes<Keyframe>(model, annotationID, [&](std::vector<Keyframe>& keys) {
        editor_items::removeAll(keys, keyframeID);
        // This returns true even when no keyframe had that id, so the annotations are republished
        // either way.
        return true;
    });
}

}  // namespace

// The result is a value in an optional. It is empty when nothing is selected or the selected id is
// no longer in the list.
std::optional<Annotation> EditorViewModel::selectedAnnotation() const {
    return editor_items::find(state_.annotations, view_.selectedAnnotationID);
}

void EditorViewModel::addAnnotation(AnnotationType kind) {
    // The undo step is registered before the list changes. The same order holds for every command
    // in this file.
    registerUndo(QStringLiteral("Add Annotation"));
    appendAnnotation(makeAnnotation(kind));
}

void EditorViewModel::addAnnotationPreset(AnnotationPreset preset) {
    registerUndo(QStringLiteral("Add Annotation Preset"));
    appendAnnotation(makePresetAnnotation(preset));
}

void EditorViewModel::appendAnnotation(Annotation annotation) {
    // The id is read before the annotation is moved into the list, because the selection needs it
    // afterwards.
    const QUuid id = annotation.id;
    std::vector<Annotation> annotations = state_.annotations;
    annotations.push_back(std::move(annotation));
    setAnnotations(std::move(annotations));
    setSelectedAnnotationID(id);
}

void EditorViewModel::duplicateAnnotation() {
    // With no selection, or a selected id that is no longer in the list, this returns before any
    // undo step is registered.
    if (!view_.selectedAnnotationID) return;
    const auto index = editor_items::indexOf(state_.annotations, *view_.selectedAnnotationID);
    if (!index) return;
    registerUndo(QStringLiteral("Duplicate Annotation"));

    const Annotation& original = state_.annotations[*index];
    Annotation copy = original;
    copy.id = QUuid::createUuid();
    // The copy keeps the original's length, with a floor of 0.2, and starts at the playhead but no
    // later than the point where that length still fits. With duration 10 and original 2–5, a
    // playhead at 8.5 gives 7–10 and a playhead at 2 gives 2–5. With duration 0.1, the result is
    // 0–0.1.
    const double length = std::max(original.endTime - original.startTime, kShortestCopy);
    copy.startTime = std::min(std::max(view_.duration - length, 0.0), std::max(view_.currentTime, 0.0));
    copy.endTime = std::min(copy.startTime + length, view_.duration);
    // Only free placement moves the position. Other placements keep it as it is.
    if (copy.placement == AnnotationPlacement::free) copy.position = offsetCopy(copy.position);
    // Both arrow ends move by the same offset unless clamping stops one of them.
    if (copy.type == AnnotationType::arrow) {
        copy.arrowStart = offsetCopy(copy.arrowStart);
        copy.arrowEnd = offsetCopy(copy.arrowEnd);
    }

    const QUuid id = copy.id;
    std::vector<Annotation> annotations = state_.annotations;
    // The copy is inserted directly after the original in the list, not at the end.
    annotations.insert(annotations.begin() + std::ptrdiff_t(*index) + 1, std::move(copy));
    setAnnotations(std::move(annotations));
    setSelectedAnnotationID(id);
}

void EditorViewModel::deleteAnnotation() {
    if (!view_.selectedAnnotationID) return;
    registerUndo(QStringLiteral("Delete Annotation"));
    std::vector<Annotation> annotations = state_.annotations;
    // This removes every annotation with the selected id and then clears the selection.
    editor_items::removeAll(annotations, *view_.selectedAnnotationID);
    setAnnotations(std::move(annotations));
    setSelectedAnnotationID(std::nullopt);
}

void EditorViewModel::updateAnnotation(const Annotation& edited) {
    const auto index = editor_items::indexOf(state_.annotations, edited.id);
    // Edits of unknown annotations, or edits carrying non-finite numbers, are dropped before any
    // undo step is registered.
    if (!index || !edited.hasFiniteNumbers()) return;
    const Annotation& stored = state_.annotations[*index];
    Annotation replacement = edited;
    // The playhead, held inside the annotation's span.
    const double keyTime = std::max(edited.startTime, std::min(view_.currentTime, edited.endTime));
    // A keyframe is recorded only when the annotation already has camera keyframes and the
    // position or size differs from the stored one. A camera annotation without keyframes just
    // takes the new values.
    if (edited.type == AnnotationType::camera && !edited.cameraKeyframes.empty() &&
        (!exactlyEqual(edited.position, stored.position) || !exactlyEqual(edited.overlaySize, stored.overlaySize))) {
        // The new keyframe always uses easeInOut. If it lands within kKeyframeSnap of an existing
        // key, that key's easing is replaced too.
        recordKeyframe(replacement.cameraKeyframes, CameraKeyframe{QUuid::createUuid(), keyTime, edited.position,
                                                                   edited.overlaySize, KeyframeEasing::easeInOut});
    } else if (edited.type == AnnotationType::spotlight && !edited.spotlightKeyframes.empty() &&
               (edited.spotlightRadius != stored.spotlightRadius ||
                std::abs(edited.spotlightDimming - stored.spotlightDimming) > kDimmingTolerance)) {
        // Same rule for spotlights: keyframes must already exist, and the radius or dimming must
        // differ from the stored value.
        recordKeyframe(replacement.spotlightKeyframes,
                       SpotlightKeyframe{QUuid::createUuid(), keyTime, edited.spotlightRadius,
                                         edited.spotlightDimming, KeyframeEasing::easeInOut});
    }
    // The coalescing key is built from the annotation's id, so edits of different annotations get
    // different keys.
    registerUndo(QStringLiteral("Edit Annotation"), editor_items::coalesceKey("annotation:", edited.id));
    std::vector<Annotation> annotations = state_.annotations;
    // The replacement keeps the annotation's place in the list.
    annotations[*index] = std::move(replacement);
    setAnnotations(std::move(annotations));
}

void EditorViewModel::updateCameraKeyframe(const QUuid& annotationID, const QUuid& keyframeID, KeyframeEasing easing) {
    // The undo step is registered before the annotation or keyframe is looked up, and it is keyed
    // by the keyframe's id.
    registerUndo(QStringLiteral("Edit Camera Keyframe"), editor_items::coalesceKey("camera_kf:", keyframeID));
    setKeyframeEasing<CameraKeyframe>(*this, annotationID, keyframeID, easing);
}

void EditorViewModel::deleteCameraKeyframe(const QUuid& annotationID, const QUuid& keyframeID) {
    registerUndo(QStringLiteral("Delete Camera Keyframe"));
    deleteKeyframe<CameraKeyframe>(*this, annotationID, keyframeID);
}

void EditorViewModel::updateSpotlightKeyframe(const QUuid& annotationID, const QUuid& keyframeID,
                                              KeyframeEasing easing) {
    registerUndo(QStringLiteral("Edit Spotlight Keyframe"), editor_items::coalesceKey("spotlight_kf:", keyframeID));
    setKeyframeEasing<SpotlightKeyframe>(*this, annotationID, keyframeID, easing);
}

void EditorViewModel::deleteSpotlightKeyframe(const QUuid& annotationID, const QUuid& keyframeID) {
    registerUndo(QStringLiteral("Delete Spotlight Keyframe"));
    deleteKeyframe<SpotlightKeyframe>(*this, annotationID, keyframeID);
}

void EditorViewModel::addMarker() {
    registerUndo(QStringLiteral("Add Marker"));
    // The marker's time is the playhead as it stands, with no clamping, unlike duplicateMarker.
    // The title is always "Marker".
    const TimelineMarker marker{QUuid::createUuid(), view_.currentTime, QStringLiteral("Marker")};
    std::vector<TimelineMarker> markers = state_.markers;
    markers.push_back(marker);
    setMarkers(std::move(markers));
    setSelectedMarkerID(marker.id);
}

void EditorViewModel::deleteMarker() {
    if (!view_.selectedMarkerID) return;
    registerUndo(QStringLiteral("Delete Marker"));
    std::vector<TimelineMarker> markers = state_.markers;
    // This removes every marker with the selected id and then clears the selection.
    editor_items::removeAll(markers, *view_.selectedMarkerID);
    setMarkers(std::move(markers));
    setSelectedMarkerID(std::nullopt);
}

void EditorViewModel::duplicateMarker() {
    if (!view_.selectedMarkerID) return;
    const auto index = editor_items::indexOf(state_.markers, *view_.selectedMarkerID);
    if (!index) return;
    registerUndo(QStringLiteral("Duplicate Marker"));
    // The copy's time is the playhead clamped to the range from 0 to the duration. For example,
    // with duration 10, a playhead at -0.5 gives 0 and one at 12 gives 10. The title is copied
    // from the original.
    const TimelineMarker copy{QUuid::createUuid(), std::min(std::max(view_.currentTime, 0.0), view_.duration),
                              state_.markers[*index].title};
    std::vector<TimelineMarker> markers = state_.markers;
    // The copy goes right after the original in the list.
    markers.insert(markers.begin() + std::ptrdiff_t(*index) + 1, copy);
    setMarkers(std::move(markers));
    setSelectedMarkerID(copy.id);
}

void EditorViewModel::clearMarkers() {
    // An empty list returns without an undo step or a change of selection.
    if (state_.markers.empty()) return;
    registerUndo(QStringLiteral("Clear Markers"));
    setMarkers({});
    setSelectedMarkerID(std::nullopt);
}

void EditorViewModel::updateMarker(const TimelineMarker& edited) {
    // The undo step is registered before the marker is looked up, so it is registered even when
    // the id is not found.
    registerUndo(QStringLiteral("Edit Marker"), editor_items::coalesceKey("marker:", edited.id));
    const auto index = editor_items::indexOf(state_.markers, edited.id);
    if (!index) return;
    std::vector<TimelineMarker> markers = state_.markers;
    markers[*index] = edited;
    setMarkers(std::move(markers));
}

}  // namespace kestrova
