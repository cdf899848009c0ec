/*
 * Snaps a dragged time onto the nearest landmark. snapTime offers every candidate to a Nearest
 * accumulator and keeps the winner only if it lies within a tolerance. That tolerance is 8 points
 * of screen distance converted to seconds. The caller passes the IDs of the item being dragged so
 * that its own edges and keyframes are skipped.
 */
#include "editor/timeline/timeline_snapping.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr double snapReachPoints = 8;
constexpr double minimumTolerance = 0.08;

// Keeps the nearest candidate; an equally near later one does not replace it.
struct Nearest {
    double time;
    std::optional<double> best;

    void offer(double candidate) {
        // Strict < means a tie keeps the earlier candidate, so the offer order sets the priority.
        if (!best || std::abs(candidate - time) < std::abs(*best - time)) best = candidate;
    }
};

}  // namespace

SnapResult snapTime(const SnapLandmarks& landmarks, std::optional<QUuid> excludingSegmentID,
                    std::optional<QUuid> excludingAnnotationID, double time, double width, double inset) {
    // `!(duration > 0)` also rejects a NaN duration.
    if (!landmarks.enabled || !(landmarks.duration > 0)) return {time, std::nullopt, false};

    Nearest nearest{time, std::nullopt};
    // 0 and the duration are always offered, so `best` is set by the time it is read below.
    nearest.offer(0);
    nearest.offer(landmarks.duration);
    if (landmarks.headTrim > 0) nearest.offer(landmarks.headTrim);
    if (landmarks.tailTrim > 0) nearest.offer(landmarks.tailTrim);
    if (landmarks.segments) {
        for (const EditSegment& segment : *landmarks.segments) {
            if (segment.id == excludingSegmentID) continue;
            nearest.offer(segment.startTime);
            nearest.offer(segment.endTime);
            // Keyframes count only for zoom segments; other segment types offer just their two
            // edges.
            if (segment.type != SegmentType::zoom) continue;
            for (const ZoomKeyframe& key : segment.zoomKeyframes) nearest.offer(key.time);
        }
    }
    if (landmarks.annotations) {
        for (const Annotation& annotation : *landmarks.annotations) {
            if (annotation.id == excludingAnnotationID) continue;
            nearest.offer(annotation.startTime);
            nearest.offer(annotation.endTime);
            for (const CameraKeyframe& key : annotation.cameraKeyframes) nearest.offer(key.time);
            for (const SpotlightKeyframe& key : annotation.spotlightKeyframes) nearest.offer(key.time);
        }
    }
    if (landmarks.markers) {
        for (const TimelineMarker& marker : *landmarks.markers) nearest.offer(marker.time);
    }

    // A negative inset counts as 0, and the usable width is at least 1 point, so the division
    // below never divides by zero.
    const double usable = std::max(width - 2 * std::max(inset, 0.0), 1.0);
    // For width 820 and inset 10, usable is 800; with a 60 s duration, 8/800 × 60 gives 0.6 s.
    // With a 5 s duration the result, 0.05 s, is raised to the 0.08 s floor.
    const double tolerance = std::max(snapReachPoints / usable * landmarks.duration, minimumTolerance);
    if (std::abs(*nearest.best - time) <= tolerance) return {*nearest.best, nearest.best, true};
    // `looked` is true with no landmark, telling the caller to hide its snap guide.
    return {time, std::nullopt, true};
}

}  // namespace kestrova
