/*
 * Evaluates zoom, camera and spotlight keyframe tracks at a time t. blendAt finds the two
 * neighbouring keys in time order without reordering the caller's list, along with an eased weight
 * taken from the earlier key's easing. Each evaluateKeyframes then mixes the two keys' values
 * linearly by that weight. Key equality compares time through sameTime and all other fields
 * exactly.
 */
#include "project/keyframes.h"

#include <algorithm>
#include <numeric>

namespace kestrova {

// Maps progress p to eased progress. At p = 0.5, easeInOut gives 0.25 × 2 = 0.5 and easeOut gives
// 1 − 0.125 = 0.875. An easing value outside the enum returns p unchanged.
double applyEasing(KeyframeEasing easing, double p) {
    switch (easing) {
    case KeyframeEasing::linear: return p;
    case KeyframeEasing::easeInOut: return p * p * (3 - 2 * p);
    case KeyframeEasing::easeOut: return 1 - (1 - p) * (1 - p) * (1 - p);
    }
    return p;
}

bool ZoomKeyframe::operator==(const ZoomKeyframe& other) const {
    return id == other.id && sameTime(time, other.time) && zoomLevel == other.zoomLevel &&
           centerX == other.centerX && centerY == other.centerY && easing == other.easing;
}

bool CameraKeyframe::operator==(const CameraKeyframe& other) const {
    return id == other.id && sameTime(time, other.time) && position == other.position && size == other.size &&
           easing == other.easing;
}

bool SpotlightKeyframe::operator==(const SpotlightKeyframe& other) const {
    return id == other.id && sameTime(time, other.time) && radius == other.radius && dimming == other.dimming &&
           easing == other.easing;
}

namespace {

// Where t falls in a key list: the indices (into the list as given) of the
// keys to blend and the eased weight of the later one.
struct KeyframeBlend {
    size_t from;
    size_t to;
    double weight;
};

template <typename Key>
std::optional<KeyframeBlend> blendAt(const std::vector<Key>& keys, double t) {
    if (keys.empty()) return std::nullopt;
    // Sorting indices rather than keys leaves the caller's list untouched, and stable_sort keeps
    // keys of equal time in their list order.
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });

    // "Not after the first key" also catches a time that is not a number.
    if (!(t > keys[order.front()].time)) return KeyframeBlend{order.front(), order.front(), 0};
    // At or after the last key, that key's values are held.
    if (keys[order.back()].time <= t) return KeyframeBlend{order.back(), order.back(), 0};
    // Here t lies strictly between the first and last key times, so the scan stops at the first
    // key later than t and cannot run past the end.
    size_t i = 1;
    while (t > keys[order[i]].time) ++i;
    const Key& a = keys[order[i - 1]];
    const Key& b = keys[order[i]];
    // The span is floored at timeTolerance so that a tiny gap between keys gives no huge ratio.
    // Example: with keys at 1 and 3 and t = 2, p = 0.5, and an easeOut key at 1 makes the weight
    // 0.875.
    const double p = std::clamp((t - a.time) / std::max(b.time - a.time, timeTolerance), 0.0, 1.0);
    return KeyframeBlend{order[i - 1], order[i], applyEasing(a.easing, p)};
}

// Example: mix(2, 4, 0.25) = 2 + 2 × 0.25 = 2.5.
double mix(double a, double b, double e) { return a + (b - a) * e; }

}  // namespace

std::optional<ZoomKeyframeValue> evaluateKeyframes(const std::vector<ZoomKeyframe>& keys, double t) {
    const auto blend = blendAt(keys, t);
    if (!blend) return std::nullopt;
    const ZoomKeyframe& a = keys[blend->from];
    const ZoomKeyframe& b = keys[blend->to];
    const double e = blend->weight;
    return ZoomKeyframeValue{mix(a.zoomLevel, b.zoomLevel, e), mix(a.centerX, b.centerX, e),
                             mix(a.centerY, b.centerY, e)};
}

std::optional<CameraKeyframeValue> evaluateKeyframes(const std::vector<CameraKeyframe>& keys, double t) {
    const auto blend = blendAt(keys, t);
    if (!blend) return std::nullopt;
    const CameraKeyframe& a = keys[blend->from];
    const CameraKeyframe& b = keys[blend->to];
    const double e = blend->weight;
    return CameraKeyframeValue{
        QPointF(mix(a.position.x(), b.position.x(), e), mix(a.position.y(), b.position.y(), e)),
        QSizeF(mix(a.size.width(), b.size.width(), e), mix(a.size.height(), b.size.height(), e))};
}

std::optional<SpotlightKeyframeValue> evaluateKeyframes(const std::vector<SpotlightKeyframe>& keys, double t) {
    const auto blend = blendAt(keys, t);
    if (!blend) return std::nullopt;
    const SpotlightKeyframe& a = keys[blend->from];
    const SpotlightKeyframe& b = keys[blend->to];
    const double e = blend->weight;
    return SpotlightKeyframeValue{mix(a.radius, b.radius, e), mix(a.dimming, b.dimming, e)};
}

}  // namespace kestrova
