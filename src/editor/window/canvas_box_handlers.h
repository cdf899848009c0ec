#pragma once

#include "editor/window/canvas_gesture_handler.h"
#include "editor/window/draggable_resizeable_overlay.h"
#include "editor/window/draw_box_draggable_overlay.h"

#include <QPainterPath>

namespace kestrova {

// The canvas's pointer on a resizable box (a privacy mask, a
// picture-in-picture camera): the box's controller over the annotation as the
// canvas showed it when its regions were built. While a drag runs the canvas
// draws the live copy; the controller writes once, at the end.
class ResizableBoxHandler final : public CanvasGestureHandler {
public:
    ResizableBoxHandler(const Annotation& shown, QSizeF canvas, QSizeF minSize,
                        DraggableResizeableOverlay::UpdateAction onUpdate,
                        DraggableResizeableOverlay::SelectAction onSelect);

    // Where the pointer takes the box: all of it.
    QPainterPath area() const;

    void change(const CanvasDrag& drag) override;
    void end(const CanvasDrag& drag) override;
    void tap() override;
    // The box as dragged, placed freely where it is shown (without a
    // camera's keyframes, which would place it elsewhere).
    std::optional<Annotation> liveAnnotation() const override;

private:
    Annotation annotation_;
    QSizeF canvas_;
    DraggableResizeableOverlay box_;
};

// The canvas's pointer on a focus box: every change of a drag is written.
class DrawBoxHandler final : public CanvasGestureHandler {
public:
    DrawBoxHandler(const Annotation& shown, QSizeF canvas, DrawBoxDraggableOverlay::UpdateAction onUpdate,
                   DrawBoxDraggableOverlay::SelectAction onSelect);

    QPainterPath area() const;

    void change(const CanvasDrag& drag) override;
    void end(const CanvasDrag& drag) override;
    void tap() override;

private:
    Annotation annotation_;
    QSizeF canvas_;
    DrawBoxDraggableOverlay box_;
};

}  // namespace kestrova
