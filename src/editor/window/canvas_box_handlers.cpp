#include "editor/window/canvas_box_handlers.h"

#include <utility>

namespace kestrova {

namespace {

QPainterPath rectArea(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

}  // namespace

ResizableBoxHandler::ResizableBoxHandler(const Annotation& shown, QSizeF canvas, QSizeF minSize,
                                         DraggableResizeableOverlay::UpdateAction onUpdate,
                                         DraggableResizeableOverlay::SelectAction onSelect)
    : annotation_(shown), canvas_(canvas), box_(minSize, std::move(onUpdate), std::move(onSelect)) {}

QPainterPath ResizableBoxHandler::area() const { return rectArea(box_.shownRect(annotation_, canvas_)); }

void ResizableBoxHandler::change(const CanvasDrag& drag) {
    box_.dragChanged(annotation_, canvas_, drag.startLocation, drag.translation());
}

void ResizableBoxHandler::end(const CanvasDrag&) { box_.dragEnded(annotation_, canvas_); }

void ResizableBoxHandler::tap() { box_.tap(); }

std::optional<Annotation> ResizableBoxHandler::liveAnnotation() const {
    if (!box_.isDragging()) return std::nullopt;
    Annotation live = box_.shown(annotation_, canvas_);
    live.placement = AnnotationPlacement::free;
    // Shown where the box is: a camera's keyframes would place it elsewhere.
    live.cameraKeyframes.clear();
    return live;
}

DrawBoxHandler::DrawBoxHandler(const Annotation& shown, QSizeF canvas, DrawBoxDraggableOverlay::UpdateAction onUpdate,
                               DrawBoxDraggableOverlay::SelectAction onSelect)
    : annotation_(shown), canvas_(canvas), box_(std::move(onUpdate), std::move(onSelect)) {}

QPainterPath DrawBoxHandler::area() const { return rectArea(DrawBoxDraggableOverlay::boxRect(annotation_, canvas_)); }

void DrawBoxHandler::change(const CanvasDrag& drag) {
    box_.dragChanged(annotation_, canvas_, drag.startLocation, drag.translation());
}

void DrawBoxHandler::end(const CanvasDrag&) { box_.dragEnded(); }

void DrawBoxHandler::tap() { box_.tap(); }

}  // namespace kestrova
