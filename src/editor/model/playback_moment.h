#pragma once

#include "planning/zoom_motion_engine.h"
#include "records/mouse_track_data.h"

#include <QPointF>

#include <optional>

namespace kestrova {

// The playhead's moment as the canvas draws it: the time, where the cursor
// is on the recorded frame (pixels), the click whose effect shows and the
// zoom.
struct PlaybackMoment {
    double time = 0;
    QPointF cursorPosition;
    std::optional<MouseClickEvent> recentClick;
    ZoomState zoom;
};

}  // namespace kestrova
