#include "editor/window/canvas_cursor_state.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

namespace {
constexpr QSizeF kUntrackedFrame(1920, 1080);
}

QPointF canvasPointForSourcePoint(const EditorViewModel& model, QPointF point, const ExportVideoLayout& layout) {
    const std::optional<MouseTrackData>& track = model.mouseTrackData();
    const QSizeF frame = track ? QSizeF(track->frameWidth, track->frameHeight) : kUntrackedFrame;
    return canvasPointForSourcePoint(point, frame, layout, model.currentZoom(), model.currentCenterX(),
                                     model.currentCenterY());
}

std::optional<CanvasCursorState> CanvasCursorState::of(const EditorViewModel& model, const ExportVideoLayout& layout) {
    if (!model.mouseTrackData()) return std::nullopt;
    CanvasCursorState state;
    state.point = canvasPointForSourcePoint(model, model.currentCursorPosition(), layout);
    state.style = model.effectiveCursorStyle();
    state.clickEffect = model.clickEffect();
    if (const std::optional<MouseClickEvent>& click = model.recentClick()) {
        state.recentClick =
            MouseClickEvent{click->timestamp, canvasPointForSourcePoint(model, click->position, layout), click->isLeftClick};
    }
    return state;
}

}  // namespace kestrova
