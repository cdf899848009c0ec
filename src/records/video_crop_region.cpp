/*
 * Registers VideoCropRegion's JSON fields and computes crop geometry in frame-normalised units. It
 * offers a centred crop to a target aspect ratio, the clamping of a region into the frame, and a
 * full-frame test within a tolerance.
 */
#include "records/video_crop_region.h"

#include "platform/core/json_record.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

// All four fields are required; the macro that follows registers this list for VideoCropRegion.
template <typename Fields>
void VideoCropRegion::jsonFields(Fields& fields) {
    fields.required("x", &VideoCropRegion::x);
    fields.required("y", &VideoCropRegion::y);
    fields.required("width", &VideoCropRegion::width);
    fields.required("height", &VideoCropRegion::height);
}
KESTROVA_JSON_FIELDS(VideoCropRegion)

VideoCropRegion centeredCrop(double sourceWidth, double sourceHeight, double targetRatio) {
    const VideoCropRegion full{0, 0, 1, 1};
    // The comparisons are negated so that a NaN size or ratio also yields the full frame.
    if (!(sourceWidth > 0) || !(sourceHeight > 0) || !(targetRatio > 0)) return full;
    const double sourceRatio = sourceWidth / sourceHeight;
    // For example, a 1920x1080 source (1.7778) with target 16/9 is within 0.0001 and keeps the
    // full frame.
    if (std::fabs(sourceRatio - targetRatio) <= 0.0001) return full;

    // The offset comes from the unclamped fraction and is then kept inside the
    // frame, so a crop clamped to a tenth is no longer centred.
    if (targetRatio < sourceRatio) {
        // For a 1920x1080 source to a ratio of 1.0, fraction is 0.5625, so the crop is {0.21875,
        // 0, 0.5625, 1}.
        const double fraction = targetRatio / sourceRatio;
        const double width = std::clamp(fraction, 0.1, 1.0);
        const double x = std::max(std::min((1 - fraction) * 0.5, 1 - width), 0.0);
        return {x, 0, width, 1};
    }
    const double fraction = sourceRatio / targetRatio;
    const double height = std::clamp(fraction, 0.1, 1.0);
    const double y = std::max(std::min((1 - fraction) * 0.5, 1 - height), 0.0);
    return {0, y, 1, height};
}

VideoCropRegion normalizedCrop(const VideoCropRegion& region, double minimumSide) {
    VideoCropRegion out;
    // The size is clamped first because the upper bound of x and y depends on the final size.
    out.width = std::max(std::min(region.width, 1.0), minimumSide);
    out.height = std::max(std::min(region.height, 1.0), minimumSide);
    // For example, {x 0.95, width 0.2} becomes x 0.8, so the crop's right edge stays at 1.
    out.x = std::max(std::min(region.x, 1 - out.width), 0.0);
    out.y = std::max(std::min(region.y, 1 - out.height), 0.0);
    return out;
}

bool isFullFrame(const VideoCropRegion& region) {
    // The tolerance absorbs rounding left by the ratio arithmetic of centeredCrop.
    constexpr double tolerance = 1e-6;
    return std::abs(region.x) < tolerance && std::abs(region.y) < tolerance && std::abs(region.width - 1) < tolerance &&
           std::abs(region.height - 1) < tolerance;
}

}  // namespace kestrova
