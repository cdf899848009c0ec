/*
 * Clamps stored zoom magnifications, zoom centres and camera zooms into the editor's ranges; a
 * value that is not finite gets a fixed fallback instead.
 */
#include "project/zoom_range.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

double zoomLevelInRange(double stored) {
    // The finite check comes first because std::clamp would return NaN unchanged, since every
    // comparison with it is false.
    if (!std::isfinite(stored)) return kMinimumZoomLevel;
    return std::clamp(stored, kMinimumZoomLevel, kMaximumZoomLevel);
}

double zoomCenterInRange(double stored) {
    if (!std::isfinite(stored)) return 0.5;
    return std::clamp(stored, 0.0, 1.0);
}

double cameraScaleInRange(double stored) {
    if (!std::isfinite(stored)) return kMinimumCameraScale;
    return std::clamp(stored, kMinimumCameraScale, kMaximumCameraScale);
}

}  // namespace kestrova
