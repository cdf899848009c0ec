#pragma once

#include "project/segment_enums.h"

#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <vector>

// Keyframes of zoom segments, camera overlays and spotlights, and the one rule
// by which a keyframe list is evaluated at a time. Key times lie on the
// recording's time axis, like the segment or annotation holding them.

namespace kestrova {

// Two times closer than this are the same time.
inline constexpr double timeTolerance = 0.0001;
inline bool sameTime(double a, double b) { return a - b < timeTolerance && b - a < timeTolerance; }

struct ZoomKeyframe {
    QUuid id;
    double time = 0;
    double zoomLevel = 1;
    double centerX = 0.5;
    double centerY = 0.5;
    KeyframeEasing easing = KeyframeEasing::easeInOut;  // towards the next key

    bool operator==(const ZoomKeyframe& other) const;
};

struct CameraKeyframe {
    QUuid id;
    double time = 0;
    QPointF position;  // in the units of the annotation's position
    QSizeF size;       // in the units of the annotation's overlaySize
    KeyframeEasing easing = KeyframeEasing::easeInOut;

    bool operator==(const CameraKeyframe& other) const;
};

struct SpotlightKeyframe {
    QUuid id;
    double time = 0;
    double radius = 0;
    double dimming = 0;
    KeyframeEasing easing = KeyframeEasing::easeInOut;

    bool operator==(const SpotlightKeyframe& other) const;
};

struct ZoomKeyframeValue {
    double zoomLevel;
    double centerX;
    double centerY;
};

struct CameraKeyframeValue {
    QPointF position;
    QSizeF size;
};

struct SpotlightKeyframeValue {
    double radius;
    double dimming;
};

// The value of a key list at time t: the first key's values up to its time,
// the last key's from its time on, and in between the two surrounding keys
// blended with the easing of the earlier one. Keys are taken in time order
// (stable for equal times) without reordering the list; none when it is empty.
std::optional<ZoomKeyframeValue> evaluateKeyframes(const std::vector<ZoomKeyframe>& keys, double t);
std::optional<CameraKeyframeValue> evaluateKeyframes(const std::vector<CameraKeyframe>& keys, double t);
std::optional<SpotlightKeyframeValue> evaluateKeyframes(const std::vector<SpotlightKeyframe>& keys, double t);

}  // namespace kestrova
