#pragma once

#include "planning/time_range.h"
#include "records/camera_overlay_frames.h"

#include <span>
#include <vector>

namespace kestrova {

// One camera overlay the editor places over a span of the kept recording.
struct AutoCameraOverlayPlan {
    double startTime = 0;
    double endTime = 0;
    CameraOverlayRecommendation recommendation;

    friend bool operator==(const AutoCameraOverlayPlan&, const AutoCameraOverlayPlan&) = default;

    // Any spans as an ascending list of disjoint spans, each longer than
    // 0.0001 s and more than 0.0001 s apart: the one merging rule that the
    // automatic zoom generator applies too.
    static std::vector<TimeRange> mergedRanges(std::span<const TimeRange> spans) {
        return AutoZoomGenerator::mergedRanges(spans);
    }
};

}  // namespace kestrova
