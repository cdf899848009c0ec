/*
 * Adapts the two box controllers to the canvas's gesture calls. Each handler keeps a copy of the
 * annotation as shown and the canvas size. It takes its hit area and its edge band from the
 * controller's shown rectangle, and passes drag changes, ends and taps on to the controller. The
 * resizable handler sends its controller's updates through an optional conversion back to the
 * stored annotation. While its controller drags, it also offers the live copy for the canvas to
 * draw.
 */
#include "editor/window/canvas_box_handlers.h"

#include <utility>

namespace kestrova {

namespace {

QPainterPath rectArea(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The band `depth` deep on both sides of the edges of `rect`.
QPainterPath edgeBand(const QRectF& rect, double depth) {
    const QPainterPath outer = rectArea(rect.adjusted(-depth, -depth, depth, depth));
    const QRectF inner = rect.adjusted(depth, depth, -depth, -depth);
    // Example: a 100 × 50 rect with depth 10 gives a ring 20 wide, from -10..110 × -10..60 less
    // 10..90 × 10..40. A rect thinner than twice the depth has an empty or invalid inner rect, so
    // the whole outer rect becomes the band.
    return inner.isValid() && !inner.isEmpty() ? outer.subtracted(rectArea(inner)) : outer;
}

}  // namespace

ResizableBoxHandler::ResizableBoxHandler(const Annotation& shown, QSizeF canvas, QSizeF minSize,
                                         DraggableResizeableOverlay::UpdateAction onUpdate,
                                         DraggableResizeableOverlay::SelectAction onSelect, Conversion toStored)
    : annotation_(shown), canvas_(canvas),
      box_(minSize,
           [this, onUpdate = std::move(onUpdate)](const Annotation& edited) {
               // The lambda captures `this`, so the handler must stay where it was built. An empty
               // onUpdate drops the controller's update; otherwise the update is first passed
               // through stored().
               if (onUpdate) onUpdate(stored(edited));
           },
           std::move(onSelect)),
      toStored_(std::move(toStored)) {}

// Without a conversion, the box's copy is stored as it is.
Annotation ResizableBoxHandler::stored(const Annotation& boxed) const { return toStored_ ? toStored_(boxed) : boxed; }

QPainterPath ResizableBoxHandler::area() const { return rectArea(box_.shownRect(annotation_, canvas_)); }

QPainterPath ResizableBoxHandler::edgeArea() const {
    const QRectF box = box_.shownRect(annotation_, canvas_);
    return edgeBand(box, DraggableResizeableOverlay::zoneDepth(box.size()));
}

void ResizableBoxHandler::change(const CanvasDrag& drag) {
    box_.dragChanged(annotation_, canvas_, drag.startLocation, drag.translation());
}

// The controller gets the copy and canvas again so it can work out the final box it writes.
void ResizableBoxHandler::end(const CanvasDrag&) { box_.dragEnded(annotation_, canvas_); }

void ResizableBoxHandler::tap() { box_.tap(); }

std::optional<Annotation> ResizableBoxHandler::liveAnnotation() const {
    if (!box_.isDragging()) return std::nullopt;
    // Made from the controller's shown box over the handler's copy, which keeps the state it had
    // when the regions were built.
    Annotation live = stored(box_.shown(annotation_, canvas_));
    live.placement = AnnotationPlacement::free;
    // Shown where the box is: a camera's keyframes would place it elsewhere.
    live.cameraKeyframes.clear();
    return live;
}

DrawBoxHandler::DrawBoxHandler(const Annotation& shown, QSizeF canvas, DrawBoxDraggableOverlay::UpdateAction onUpdate,
                               DrawBoxDraggableOverlay::SelectAction onSelect)
    : annotation_(shown), canvas_(canvas), box_(std::move(onUpdate), std::move(onSelect)) {}

QPainterPath DrawBoxHandler::area() const { return rectArea(DrawBoxDraggableOverlay::boxRect(annotation_, canvas_)); }

QPainterPath DrawBoxHandler::edgeArea() const {
    // The zone depth comes from the box's line width (drawBoxWidth), not from the box's size as
    // for the resizable box.
    return edgeBand(DrawBoxDraggableOverlay::boxRect(annotation_, canvas_),
                    DrawBoxDraggableOverlay::zoneDepth(annotation_.drawBoxWidth));
}

void DrawBoxHandler::change(const CanvasDrag& drag) {
    box_.dragChanged(annotation_, canvas_, drag.startLocation, drag.translation());
}

// This controller's end takes no annotation: the changes were written as the drag went.
void DrawBoxHandler::end(const CanvasDrag&) { box_.dragEnded(); }

void DrawBoxHandler::tap() { box_.tap(); }

}  // namespace kestrova
