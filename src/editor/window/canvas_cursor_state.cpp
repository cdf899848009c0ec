/*
 * Maps points of the recorded frame to canvas points through the geometry's
 * canvasPointForSourcePoint. It uses the mouse track's frame size and a moment's zoom. of()
 * applies it to the cursor position and to the recent click, and copies the style and click effect
 * from the model.
 */
#include "editor/window/canvas_cursor_state.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

namespace {

// Reached only through canvasPointForSourcePoint: of() returns none before mapping when there is
// no track.
constexpr QSizeF kUntrackedFrame(1920, 1080);

QPointF canvasPoint(const EditorViewModel& model, const ZoomState& zoom, QPointF point, const ExportVideoLayout& layout) {
    const std::optional<MouseTrackData>& track = model.mouseTrackData();
    const QSizeF frame = track ? QSizeF(track->frameWidth, track->frameHeight) : kUntrackedFrame;
    return canvasPointForSourcePoint(point, frame, layout, zoom.zoom, zoom.centerX, zoom.centerY);
}

}  // namespace

QPointF canvasPointForSourcePoint(const EditorViewModel& model, QPointF point, const ExportVideoLayout& layout) {
    // Uses the zoom of the model's current moment, not of a moment passed in.
    return canvasPoint(model, model.currentMoment().zoom, point, layout);
}

std::optional<CanvasCursorState> CanvasCursorState::of(const EditorViewModel& model, const PlaybackMoment& moment,
                                                       const ExportVideoLayout& layout) {
    if (!model.mouseTrackData()) return std::nullopt;
    CanvasCursorState state;
    state.point = canvasPoint(model, moment.zoom, moment.cursorPosition, layout);
    state.style = model.effectiveCursorStyle();
    state.clickEffect = model.clickEffect();
    if (const std::optional<MouseClickEvent>& click = moment.recentClick) {
        // Keeps the click's timestamp and button; only its position is mapped to the canvas.
        state.recentClick = MouseClickEvent{click->timestamp, canvasPoint(model, moment.zoom, click->position, layout),
                                            click->isLeftClick};
    }
    return state;
}

}  // namespace kestrova
