#pragma once

#include "records/mouse_track_data.h"

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace kestrova {

struct ExportFramePlan;
struct ExportSettings;
struct ExportVideoLayout;

// The pointer and the click effect of one output frame, as fractions of the
// output frame (y down), zoom included.
struct OverlayPoints {
    std::optional<QPointF> pointer;
    // The latest click of the half second up to the frame's time (a click at
    // the frame's time counts, one exactly 0.5 s old does not), its position
    // mapped like the pointer.
    std::optional<MouseClickEvent> recentClick;
};

// The plan's pointer and recent click placed on a video at `placement` in a
// frame of `outputSize`: a point of the mouse track lands on the source
// frame's place, then moves with the zoom, which brings the zoom centre to the
// middle of the video. Both are absent without a track, a pointer, a track
// frame size or a placement.
OverlayPoints overlayPoints(const ExportSettings& settings, const ExportFramePlan& plan,
                            const ExportVideoLayout& placement, QSizeF outputSize);

}  // namespace kestrova
