/*
 * Computes an annotation's derived values from its stored fields: where its anchor lies, whether
 * and how far it is shown at a given time, its keyframed camera and spotlight state, and whether
 * every number in it is finite. Anchors come from a fixed table per placement unless the
 * annotation is free, an arrow or a camera. Keyframe evaluation for both keyframe lists is handed
 * to evaluateKeyframes.
 */
#include "project/annotation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kestrova {

std::optional<QPointF> placementAnchor(AnnotationPlacement placement) {
    switch (placement) {
    case AnnotationPlacement::topLeft: return QPointF(0.18, 0.16);
    case AnnotationPlacement::topCenter: return QPointF(0.5, 0.14);
    case AnnotationPlacement::topRight: return QPointF(0.82, 0.16);
    case AnnotationPlacement::center: return QPointF(0.5, 0.5);
    case AnnotationPlacement::lowerThird: return QPointF(0.5, 0.78);
    case AnnotationPlacement::bottomCenter: return QPointF(0.5, 0.88);
    case AnnotationPlacement::bottomRight: return QPointF(0.82, 0.84);
    case AnnotationPlacement::free: break;
    }
    return std::nullopt;
}

namespace {

// Eases p in 0...1 with zero slope at both ends: 0.5 maps to 0.5, and 0.25 maps to 0.15625.
double smoothstep(double p) { return p * p * (3 - 2 * p); }

}  // namespace

QPointF Annotation::normalizedPosition() const {
    const bool anchored = placement != AnnotationPlacement::free && type != AnnotationType::arrow &&
                          type != AnnotationType::camera;
    // value_or only guards the free case, which the anchored test already excludes.
    return anchored ? placementAnchor(placement).value_or(position) : position;
}

QPointF Annotation::resolvedPosition(double canvasWidth, double canvasHeight) const {
    const QPointF anchor = normalizedPosition();
    return {canvasWidth * anchor.x(), canvasHeight * anchor.y()};
}

bool Annotation::hasFiniteNumbers() const {
    const auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
    };
    const bool fields = finite({position.x(), position.y(), scale, rotation, animationDuration, arrowStart.x(),
                                arrowStart.y(), arrowEnd.x(), arrowEnd.y(), fontSize, arrowWidth, overlayStrokeWidth,
                                overlaySize.width(), overlaySize.height(), startTime, endTime, drawBoxWidth,
                                drawBoxSize.width(), drawBoxSize.height(), drawAnimationDuration, privacyMaskOpacity,
                                privacyMaskCornerRadius, keySize, cameraBorderWidth, cameraShadowOpacity, cameraScale,
                                cameraOffsetX, cameraOffsetY, spotlightRadius, spotlightDimming});
    return fields &&
           std::all_of(cameraKeyframes.begin(), cameraKeyframes.end(),
                       [&](const CameraKeyframe& k) {
                           return finite({k.time, k.position.x(), k.position.y(), k.size.width(), k.size.height()});
                       }) &&
           std::all_of(spotlightKeyframes.begin(), spotlightKeyframes.end(),
                       [&](const SpotlightKeyframe& k) { return finite({k.time, k.radius, k.dimming}); });
}

bool Annotation::isVisible(double t) const {
    // A camera overlay's fade-out runs this long past its end.
    constexpr double cameraFadeOutTail = 0.18;
    // With endTime 4, a camera is visible through 4.18 and any other kind through 4.
    const double end = endTime + (type == AnnotationType::camera ? cameraFadeOutTail : 0);
    return startTime <= t && t <= end;
}

double Annotation::presentationProgress(double t) const {
    const double span = endTime - startTime;
    // The ramp is the animation duration, held to at least 0.05 s and at most half the span, so
    // the ramps in and out never overlap. A span under timeTolerance gets a near-instant ramp.
    // Start 2, end 5 and duration 0.28 give a ramp of 0.28; a span of 0.4 gives 0.2.
    const double ramp = span >= timeTolerance ? std::min(span / 2, std::max(animationDuration, 0.05)) : 0.00005;
    const double in = smoothstep(std::clamp((t - startTime) / ramp, 0.0, 1.0));
    // Inside the final ramp the entrance factor is multiplied by the exit one. At t 4.86 with the
    // numbers above, out is 0.5 and the progress is 0.5.
    if (t >= endTime - ramp) {
        const double out = std::clamp((t - (endTime - ramp)) / ramp, 0.0, 1.0);
        return std::clamp(in * (1 - smoothstep(out)), 0.0, 1.0);
    }
    return std::clamp(in, 0.0, 1.0);
}

std::optional<CameraKeyframeValue> Annotation::interpolatedCameraKeyframe(double t) const {
    return evaluateKeyframes(cameraKeyframes, t);
}

std::optional<SpotlightKeyframeValue> Annotation::interpolatedSpotlightKeyframe(double t) const {
    return evaluateKeyframes(spotlightKeyframes, t);
}

}  // namespace kestrova
