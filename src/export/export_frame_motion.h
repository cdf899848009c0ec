#pragma once

#include "planning/zoom_motion_engine.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace kestrova {

struct ExportSettings;

// What carries from one output frame of an export to the next: where the
// pointer was last seen and the zoom camera. Advanced once per frame, in
// output order; each export owns one.
class ExportFrameMotion {
public:
    explicit ExportFrameMotion(std::shared_ptr<const ExportSettings> settings);

    struct Step {
        // The pointer in the mouse track's pixels: the smoothed track at the
        // frame's time, else the last position seen; none without a track.
        std::optional<QPointF> pointer;
        ZoomState zoom;
    };

    Step advance(double sourceTime);

private:
    std::shared_ptr<const ExportSettings> settings_;
    ZoomMotionEngine zoomMotionEngine_;
    std::optional<QPointF> lastKnownCursorPosition_;
};

}  // namespace kestrova
