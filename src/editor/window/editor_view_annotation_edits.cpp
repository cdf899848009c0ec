// The edits of annotations made directly on the preview canvas: selecting,
// moving texts, overlays and keystrokes, a spotlight's centre and an arrow's
// ends or body.

#include "editor/model/editor_view_model.h"
#include "editor/window/canvas_gesture_handler.h"
#include "editor/window/editor_view.h"

#include <algorithm>

namespace kestrova {

namespace {

// A canvas point as a fraction of the canvas, held within it; a side of 1
// point or less counts as 1.
QPointF clampedFraction(QPointF point, QSizeF canvas) {
    // The max(…, 1.0) keeps a zero-sized canvas from dividing by zero. For example, point (300,
    // 50) on a 200 × 100 canvas gives (1.5, 0.5), which is held to (1, 0.5).
    return {std::clamp(point.x() / std::max(canvas.width(), 1.0), 0.0, 1.0),
            std::clamp(point.y() / std::max(canvas.height(), 1.0), 0.0, 1.0)};
}

// Each coordinate is held on its own, so an arrow end pushed past one edge stops there while it
// still moves along the other axis.
QPointF clamped(QPointF point) { return {std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0)}; }

}  // namespace

void EditorView::selectAnnotation(const Annotation& annotation) { viewModel_->setSelectedAnnotationID(annotation.id); }

void EditorView::dragAnnotation(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas) {
    Annotation moved = annotation;
    moved.placement = AnnotationPlacement::free;
    // With no clamp, (300, 50) on a 200 × 100 canvas stores (1.5, 0.5).
    moved.position = {drag.location.x() / canvas.width(), drag.location.y() / canvas.height()};
    viewModel_->updateAnnotation(moved);
}

void EditorView::dragSpotlight(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas) {
    Annotation moved = annotation;
    moved.placement = AnnotationPlacement::free;
    moved.position = clampedFraction(drag.location, canvas);
    // selectAnnotation reads only the id, so passing the annotation from before the move selects
    // the same one.
    selectAnnotation(annotation);
    viewModel_->updateAnnotation(moved);
}

void EditorView::dragArrowStart(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas) {
    // Forgetting the body move's saved ends makes a later body drag capture them afresh from the
    // arrow as it is then.
    setActiveArrowDragState(std::nullopt);
    Annotation moved = annotation;
    moved.arrowStart = clampedFraction(drag.location, canvas);
    viewModel_->updateAnnotation(moved);
}

void EditorView::dragArrowEnd(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas) {
    setActiveArrowDragState(std::nullopt);
    Annotation moved = annotation;
    moved.arrowEnd = clampedFraction(drag.location, canvas);
    viewModel_->updateAnnotation(moved);
}

void EditorView::dragArrowBody(const Annotation& annotation, const CanvasDrag& drag, QSizeF canvas) {
    // The ends are captured only when a move starts or another arrow is dragged. Later calls
    // offset from them, not from the passed annotation, whose ends earlier calls already moved.
    // For example, a start at x 0.8 plus 60 points on a 200-wide canvas clamps to 1, and returning
    // to 0 points gives 0.8 again.
    if (!activeArrowDragState_ || activeArrowDragState_->id != annotation.id)
        setActiveArrowDragState(ArrowDragState{annotation.id, annotation.arrowStart, annotation.arrowEnd});
    const QPointF offset(drag.translation().x() / std::max(canvas.width(), 1.0),
                         drag.translation().y() / std::max(canvas.height(), 1.0));
    Annotation moved = annotation;
    moved.arrowStart = clamped(activeArrowDragState_->start + offset);
    moved.arrowEnd = clamped(activeArrowDragState_->end + offset);
    viewModel_->updateAnnotation(moved);
}

void EditorView::endArrowBodyDrag() { setActiveArrowDragState(std::nullopt); }

void EditorView::commitPrivacyMaskUpdate(const Annotation& annotation) {
    Annotation placed = annotation;
    // Only the placement changes; the box keeps the size and position the caller gives.
    placed.placement = AnnotationPlacement::free;
    viewModel_->updateAnnotation(placed);
}

}  // namespace kestrova
