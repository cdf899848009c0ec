#pragma once

#include "editor/window/canvas_gesture_handler.h"
#include "editor/window/draggable_resizeable_overlay.h"
#include "editor/window/draw_box_draggable_overlay.h"

#include <QPainterPath>

#include <functional>

namespace kestrova {

// The canvas's pointer on a resizable box (a privacy mask, a
// picture-in-picture camera): the box's controller over the annotation as the
// canvas showed it when its regions were built. While a drag runs the canvas
// draws the live copy; the controller writes once, at the end.
class ResizableBoxHandler final : public CanvasGestureHandler {
public:
    // Turns the box's copy of the annotation (its position and size those of
    // the canvas) into the annotation to store.
    using Conversion = std::function<Annotation(const Annotation&)>;

    // `shown` holds the box as the canvas shows it; `toStored`, when given,
    // converts what the box makes of it back (the box of a privacy mask is
    // where the zoomed video shows the mask).
    ResizableBoxHandler(const Annotation& shown, QSizeF canvas, QSizeF minSize,
                        DraggableResizeableOverlay::UpdateAction onUpdate,
                        DraggableResizeableOverlay::SelectAction onSelect, Conversion toStored = {});
    // The box's update reaches back into the handler.
    ResizableBoxHandler(const ResizableBoxHandler&) = delete;
    ResizableBoxHandler& operator=(const ResizableBoxHandler&) = delete;

    // Where the pointer takes the box: all of it.
    QPainterPath area() const;
    // Its zones along the edges and corners, reaching as deep outside the
    // box as inside: what a selected box offers over everything else.
    QPainterPath edgeArea() const;

    void change(const CanvasDrag& drag) override;
    void end(const CanvasDrag& drag) override;
    void tap() override;
    // The box as dragged, placed freely where it is shown (without a
    // camera's keyframes, which would place it elsewhere).
    std::optional<Annotation> liveAnnotation() const override;

private:
    Annotation stored(const Annotation& boxed) const;

    Annotation annotation_;
    QSizeF canvas_;
    DraggableResizeableOverlay box_;
    Conversion toStored_;
};

// The canvas's pointer on a focus box: every change of a drag is written.
class DrawBoxHandler final : public CanvasGestureHandler {
public:
    DrawBoxHandler(const Annotation& shown, QSizeF canvas, DrawBoxDraggableOverlay::UpdateAction onUpdate,
                   DrawBoxDraggableOverlay::SelectAction onSelect);

    QPainterPath area() const;
    // As the resizable box's.
    QPainterPath edgeArea() const;

    void change(const CanvasDrag& drag) override;
    void end(const CanvasDrag& drag) override;
    void tap() override;

private:
    Annotation annotation_;
    QSizeF canvas_;
    DrawBoxDraggableOverlay box_;
};

}  // namespace kestrova
