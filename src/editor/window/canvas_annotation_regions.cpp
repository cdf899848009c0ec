/*
 * Builds the canvas hit regions for the annotations visible in one frame. Each annotation type
 * gets areas, shaped as it is drawn at the frame's time, paired with gesture handlers that call
 * back into the EditorView. Regions are collected bottom first and then reversed, so the list runs
 * top first. The edge regions of a selected box go ahead of all of them. The handlers hold the
 * view by reference, so the regions must not outlive it.
 */
#include "editor/window/canvas_annotation_regions.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/canvas_box_handlers.h"
#include "editor/window/editor_view.h"
#include "overlays/annotation_presentation.h"
#include "overlays/canvas_handle.h"
#include "overlays/tutorial_arrow_annotation_shape.h"
#include "rendering/exact/export_frame_view.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>

namespace kestrova {

namespace {

// The minimum distance given to most regions.
constexpr double kDragDistance = 10;
constexpr QSizeF kPrivacyMaskMinimumSize(32, 24);
constexpr QSizeF kCameraMinimumSize(50, 50);
// The least width of an arrow's line that a click finds.
constexpr double kArrowHitWidth = 10;

QPainterPath rectArea(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The returned actions keep a copy of the annotation and only select it on tap.
std::shared_ptr<CanvasGestureActions> selectOnTap(EditorView& view, const Annotation& a) {
    auto actions = std::make_shared<CanvasGestureActions>();
    actions->onTap = [&view, a] { view.selectAnnotation(a); };
    return actions;
}

// The arrow as drawn at the frame's time, its lines widened so that a
// pointer finds them.
QPainterPath arrowArea(const ExportFrameView& frameView, const Annotation& a, double time, bool reduceMotion) {
    // Built in output coordinates. The elapsed time is clamped at 0, so before its start the arrow
    // is found as at its first moment.
    const TutorialArrowAnnotationShape shape{reduceMotion,
                                             a.arrowStyle,
                                             frameView.previewPointToOutput(a.arrowStart),
                                             frameView.previewPointToOutput(a.arrowEnd),
                                             a.arrowColor,
                                             a.arrowWidth,
                                             1,
                                             std::max(time - a.startTime, 0.0),
                                             a.animationDuration,
                                             a.text};
    QPainterPath area;
    // Winding fill lets overlapping strokes add up to one area rather than cancel each other out.
    area.setFillRule(Qt::WindingFill);
    for (const TutorialArrowElement& element : shape.elements()) {
        if (element.lineWidth > 0) {
            QPainterPathStroker stroker;
            // Example: a 3 pt line is found over a 10 pt band, while a 14 pt line keeps its own
            // width.
            stroker.setWidth(std::max(element.lineWidth, kArrowHitWidth));
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            area.addPath(stroker.createStroke(element.path));
        } else {
            // Elements with no line width are filled shapes, added as they are.
            area.addPath(element.path);
        }
    }
    return area;
}

// `area` where the annotation's entrance or exit shows it at the frame's
// time: scaled about its centre, then shifted, as its picture is. An arrow
// only fades, and the annotation being edited shows as it is.
QPainterPath presentedArea(const QPainterPath& area, const ExportFrameView& frameView, const ExportFrameState& frame,
                           const Annotation& a) {
    if (a.type == AnnotationType::arrow || frameView.isEditing(a)) return area;
    const AnnotationPresentationEffect effect =
        presentationEffect(a, frame.time, kAnnotationPresentationDistance * frameView.previewToOutputScale());
    const QPointF centre = area.boundingRect().center();
    // Moves the centre to the origin, scales, then moves back plus the offset. Example: centre
    // (100, 50), scale 0.9, offset (0, 10): the point (110, 50) goes to (10, 0), then (9, 0), then
    // (109, 60).
    const QTransform transform = QTransform::fromTranslate(-centre.x(), -centre.y()) *
                                 QTransform::fromScale(effect.scale, effect.scale) *
                                 QTransform::fromTranslate(centre.x() + effect.offsetX, centre.y() + effect.offsetY);
    return transform.map(area);
}

// The regions of one annotation, bottom first; a selected box's edges go to
// `uppermost`, over every other region.
void addRegions(std::vector<CanvasHitRegion>& regions, std::vector<CanvasHitRegion>& uppermost,
                const ExportFrameView& frameView, const ExportFrameState& frame, EditorView& view,
                const QPaintDevice& measure, const Annotation& a) {
    const QSizeF canvas = frame.outputSize;
    const bool selected = frameView.isEditing(a);
    // Every region carries the annotation's id and its presented area.
    const auto add = [&](const QPainterPath& area, std::shared_ptr<CanvasGestureHandler> handler,
                         double minimumDistance, QString toolTip = {}) {
        regions.push_back({a.id, presentedArea(area, frameView, frame, a), minimumDistance, std::move(handler),
                           std::move(toolTip)});
    };
    const auto addBox = [&](const auto& box) {
        add(box->area(), box, kDragDistance);
        // The edge area goes in as it is, without the presentation transform.
        if (selected) uppermost.push_back({a.id, box->edgeArea(), kDragDistance, box, {}});
    };
    switch (a.type) {
    case AnnotationType::text:
    case AnnotationType::overlay:
    case AnnotationType::keystroke: {
        const std::optional<QRectF> shown = frameView.annotationFrame(a, measure);
        // An annotation with no measured frame gets no region.
        if (!shown) return;
        auto actions = selectOnTap(view, a);
        actions->onChange = [&view, a, canvas](const CanvasDrag& drag) { view.dragAnnotation(a, drag, canvas); };
        add(rectArea(*shown), actions, kDragDistance);
        return;
    }
    case AnnotationType::arrow: {
        add(arrowArea(frameView, a, frame.time, frame.reduceMotion), selectOnTap(view, a), kDragDistance);
        // The three handles exist only while the arrow is selected. They are added after its line,
        // so after the reversal they come before it.
        if (!selected) return;
        const std::array<CanvasHandle, 3> handles = arrowHandles(
            frameView.previewPointToOutput(a.arrowStart), frameView.previewPointToOutput(a.arrowEnd), a.arrowColor);
        auto start = std::make_shared<CanvasGestureActions>();
        start->onChange = [&view, a, canvas](const CanvasDrag& drag) { view.dragArrowStart(a, drag, canvas); };
        auto end = std::make_shared<CanvasGestureActions>();
        end->onChange = [&view, a, canvas](const CanvasDrag& drag) { view.dragArrowEnd(a, drag, canvas); };
        auto body = std::make_shared<CanvasGestureActions>();
        body->onChange = [&view, a, canvas](const CanvasDrag& drag) { view.dragArrowBody(a, drag, canvas); };
        body->onEnd = [&view](const CanvasDrag&) { view.endArrowBodyDrag(); };
        add(handles[arrowStartHandle].circle(), start, kDragDistance);
        add(handles[arrowEndHandle].circle(), end, kDragDistance);
        add(handles[arrowMoveHandle].circle(), body, kDragDistance, QStringLiteral("Drag to move arrow"));
        return;
    }
    case AnnotationType::spotlight: {
        auto actions = selectOnTap(view, a);
        actions->onChange = [&view, a, canvas](const CanvasDrag& drag) { view.dragSpotlight(a, drag, canvas); };
        // A minimum distance of 0 makes any movement drag the spotlight.
        add(spotlightHandle(frameView.spotlightCentre(a), selected).circle(), actions, 0);
        return;
    }
    case AnnotationType::drawBox: {
        // Changes go straight to the view model through updateAnnotation.
        auto box = std::make_shared<DrawBoxHandler>(
            a, canvas, [&view](const Annotation& moved) { view.viewModel().updateAnnotation(moved); },
            [&view, a] { view.selectAnnotation(a); });
        addBox(box);
        return;
    }
    case AnnotationType::privacyMask: {
        // The box is the mask where the zoomed video shows it; what it makes
        // of it goes back onto the recording.
        const QRectF shown = frameView.privacyMaskPlacement(a).shownRect();
        Annotation boxed = a;
        boxed.placement = AnnotationPlacement::free;
        // Floored at 1 so an empty canvas gives no division by zero.
        boxed.position = {shown.center().x() / std::max(canvas.width(), 1.0),
                          shown.center().y() / std::max(canvas.height(), 1.0)};
        boxed.overlaySize = shown.size();
        auto box = std::make_shared<ResizableBoxHandler>(
            boxed, canvas, kPrivacyMaskMinimumSize,
            [&view](const Annotation& edited) { view.commitPrivacyMaskUpdate(edited); },
            [&view, a] { view.selectAnnotation(a); },
            [frame, a, canvas](const Annotation& edited) {
                return ExportFrameView(frame).privacyMaskShownAt(
                    a, DraggableResizeableOverlay::baseRect(edited, canvas));
            });
        addBox(box);
        return;
    }
    case AnnotationType::camera: {
        if (a.cameraDisplayMode == CameraDisplayMode::pip) {
            // The box edits the camera where it is shown now (its keyframes
            // applied) and stores that as it is: the model keys a camera that
            // has keyframes at the playhead.
            auto box = std::make_shared<ResizableBoxHandler>(
                annotationKeyframeState(a, frame.time), canvas, kCameraMinimumSize,
                [&view](const Annotation& edited) { view.viewModel().updateAnnotation(edited); },
                [&view, a] { view.selectAnnotation(a); });
            addBox(box);
        } else if (const std::optional<QRectF> shown = frameView.annotationFrame(a, measure)) {
            add(rectArea(*shown), selectOnTap(view, a), kDragDistance);
        }
        return;
    }
    }
}

}  // namespace

std::vector<CanvasHitRegion> annotationHitRegions(const ExportFrameState& frame, EditorView& view,
                                                  const QPaintDevice& measure) {
    const ExportFrameView frameView(frame);
    std::vector<CanvasHitRegion> regions;
    std::vector<CanvasHitRegion> uppermost;
    for (const Annotation* annotation : frameView.visibleAnnotations())
        addRegions(regions, uppermost, frameView, frame, view, measure, *annotation);
    // Reversing puts the regions added last first, so the list runs top first.
    std::reverse(regions.begin(), regions.end());
    // Selected box edges go ahead of every other region, in the order they were added.
    regions.insert(regions.begin(), uppermost.begin(), uppermost.end());
    return regions;
}

}  // namespace kestrova
