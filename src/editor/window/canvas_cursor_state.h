#pragma once

#include "project/canvas_enums.h"
#include "records/cursor_style.h"
#include "records/mouse_track_data.h"
#include "rendering/exact/export_frame_geometry.h"

#include <QPointF>

#include <optional>

namespace kestrova {

class EditorViewModel;
struct PlaybackMoment;

// The pointer of one build of the preview canvas, in canvas points: where it
// is, how it looks, and the click whose effect shows. The canvas draws it
// over the video, and the annotation layers that follow the pointer read it.
struct CanvasCursorState {
    QPointF point;
    CursorStyle style = CursorStyle::defaultArrow;
    ClickEffect clickEffect = ClickEffect::none;
    // The latest click of the last half second, its position in canvas
    // points.
    std::optional<MouseClickEvent> recentClick;

    // The state at the model's `moment` on a canvas whose video lies at
    // `layout`; none without a mouse track.
    static std::optional<CanvasCursorState> of(const EditorViewModel& model, const PlaybackMoment& moment,
                                               const ExportVideoLayout& layout);
};

// A point of the recorded frame (pixels) where the canvas shows it now: on
// the video at `layout`, moved with the model's zoom as the video is
// (canvasPointForSourcePoint of the geometry). The recorded frame is the
// mouse track's, or 1920 × 1080 without one.
QPointF canvasPointForSourcePoint(const EditorViewModel& model, QPointF point, const ExportVideoLayout& layout);

}  // namespace kestrova
