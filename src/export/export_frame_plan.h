#pragma once

#include "planning/zoom_motion_engine.h"
#include "platform/media/frame.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace kestrova {

// One output frame as the export's sequential walk fixes it: which source
// pictures it shows, at which source time, with the pointer and the zoom that
// the frames before it led to. Everything after this is drawn from the plan
// alone, so plans can be drawn on several threads at once.
struct ExportFramePlan {
    int64_t index = 0;         // position in the output, from 0
    double outputTime = 0;     // seconds on the output timeline
    double sourceTime = 0;     // seconds on the recording's timeline
    // The recording's picture, upright: BGRA, or planar YUV as decoded for a
    // renderer that converts what it shows of it.
    platform::VideoFrame source;
    platform::VideoFrame secondary;  // the companion video's picture; invalid without one
    // The pointer in the mouse track's pixels (recorded frame, y down); none
    // without a track.
    std::optional<QPointF> pointer;
    ZoomState zoom;
};

}  // namespace kestrova
