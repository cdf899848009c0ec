// The annotations a recording gets when it is first opened: a keystroke
// overlay for every shortcut pressed, and camera overlays over the kept
// recording when there is a camera video.

#include "editor/model/editor_view_model.h"

#include "planning/auto_camera_overlay_plan.h"
#include "planning/auto_keystroke_plan.h"
#include "planning/export_time_map.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A shortcut's overlay shows at least this long, when the kept range allows.
constexpr double kShortestKeystrokeOverlay = 0.8;
// It ends this long before the next shortcut's overlay starts, but not
// sooner than kKeystrokeOverlayMinimum after its own start.
constexpr double kGapBeforeNextKeystroke = 0.04;
constexpr double kKeystrokeOverlayMinimum = 0.12;
// Camera overlays of kept ranges closer than this make one overlay.
constexpr double kCameraGapJoined = 0.05;

bool hasAnnotationOf(const std::vector<Annotation>& annotations, AnnotationType kind) {
    return std::any_of(annotations.begin(), annotations.end(),
                       [&](const Annotation& annotation) { return annotation.type == kind; });
}

}  // namespace

std::vector<TimeRange> EditorViewModel::keptSourceRanges() const {
    const ExportTimeMap map =
        buildExportTimeMap(state_.timelineClips, sortedTrimSegments(), state_.headTrim, state_.tailTrim, view_.duration);
    std::vector<TimeRange> pieces;
    pieces.reserve(map.clips.size());
    for (const ExportTimelineClip& piece : map.clips) pieces.push_back({piece.sourceStart, piece.sourceEnd});
    return AutoCameraOverlayPlan::mergedRanges(pieces);
}

bool EditorViewModel::canGenerateAutoKeystrokes() const {
    if (!view_.keyboardTrackData || view_.duration <= timeTolerance) return false;
    const std::vector<KeyboardEvent>& events = view_.keyboardTrackData->events;
    return std::any_of(events.begin(), events.end(),
                       [](const KeyboardEvent& event) { return isShortcutKeyCombination(event.keys); });
}

bool EditorViewModel::applyAutoKeystrokeAnnotations() {
    if (view_.duration <= 0 || !view_.keyboardTrackData || view_.keyboardTrackData->events.empty() ||
        hasAnnotationOf(state_.annotations, AnnotationType::keystroke)) {
        return false;
    }
    const std::vector<TimeRange> kept = keptSourceRanges();
    if (kept.empty()) return false;
    const std::vector<KeyboardEvent> shortcuts = AutoKeystrokePlan::groupKeystrokes(view_.keyboardTrackData->events, kept);

    std::vector<AutoKeystrokePlan> plans;
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        const double t = shortcuts[i].timestamp;
        const auto range = std::find_if(kept.begin(), kept.end(), [&](const TimeRange& r) {
            return r.start - timeTolerance <= t && t < r.end + timeTolerance;
        });
        if (range == kept.end()) continue;
        double end = std::min(t + std::max(shortcuts[i].duration, kShortestKeystrokeOverlay), range->end);
        if (i + 1 < shortcuts.size() && shortcuts[i + 1].timestamp > t) {
            const double next = shortcuts[i + 1].timestamp;
            end = std::min(std::max(t + kKeystrokeOverlayMinimum, next - kGapBeforeNextKeystroke), end);
        }
        end = std::min(end, range->end);
        if (end - t > timeTolerance) plans.push_back({t, end, shortcuts[i].keys});
    }
    if (plans.empty()) return false;

    std::vector<Annotation> annotations = state_.annotations;
    for (const AutoKeystrokePlan& plan : plans) {
        annotations.push_back(
            makeKeystrokeAnnotation(plan.startTime, plan.endTime, std::vector<QString>(plan.keys.begin(), plan.keys.end())));
    }
    setAnnotations(std::move(annotations));
    return true;
}

bool EditorViewModel::applyAutoCameraOverlays() {
    if (view_.duration <= 0 || !cameraVideoURL() || hasAnnotationOf(state_.annotations, AnnotationType::camera)) {
        return false;
    }
    // One look for every overlay of the pass, so neighbouring ranges differ
    // only by the gap between them.
    const CameraOverlayRecommendation look = cameraOverlayRecommendation();
    std::vector<AutoCameraOverlayPlan> plans;
    for (const TimeRange& range : keptSourceRanges()) {
        if (!plans.empty() && std::abs(plans.back().endTime - range.start) < kCameraGapJoined) {
            plans.back().endTime = range.end;
        } else {
            plans.push_back({range.start, range.end, look});
        }
    }
    if (plans.empty()) plans.push_back({0, view_.duration, look});

    std::vector<Annotation> annotations = state_.annotations;
    for (const AutoCameraOverlayPlan& plan : plans) {
        annotations.push_back(makeCameraAnnotation(plan.startTime, plan.endTime));
    }
    setAnnotations(std::move(annotations));
    setIncludeCameraOverlay(true);
    return true;
}

}  // namespace kestrova
