/*
 * Paints the selection marks of the annotation being edited over the frame picture, by its type.
 * An ExportFrameView over the frame state supplies the visible annotations, positions converted to
 * output points, and frames measured against the painter's device. That way the aids line up with
 * what the picture drew. The painter's state is saved once around the loop, with antialiasing on
 * for every mark.
 */
#include "editor/window/canvas_editing_aids.h"

#include "editor/window/canvas_box_outlines.h"
#include "editor/window/draw_box_draggable_overlay.h"
#include "overlays/canvas_handle.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/system_colors.h"
#include "project/annotation.h"
#include "project/named_colors.h"
#include "rendering/exact/export_frame_view.h"

#include <QPainter>

namespace kestrova {

namespace {

constexpr double kOutlineWidth = 2;
constexpr double kTextOutlineRadius = 8;
constexpr double kOverlayOutlineRadius = 4;
// A camera in a fixed framing: the line runs inside its frame's edge.
constexpr double kCameraOutlineRadius = 6;

void strokeOutline(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    // Strokes the path without filling it, so the inside stays as the frame picture drew it.
    painter.strokePath(continuousRoundedRectPath(rect, radius), QPen(color, kOutlineWidth));
}

}  // namespace

void CanvasEditingAids::paint(QPainter& painter) const {
    const ExportFrameView view(frame_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Annotation* annotation : view.visibleAnnotations()) {
        const Annotation& a = *annotation;
        const bool editing = view.isEditing(a);
        // Only the edited annotation's aids lie over the frame; the other
        // spotlights' handles are drawn in the frame with them.
        if (!editing) continue;
        // A spotlight's handle is drawn here, before the switch, whose spotlight case does
        // nothing.
        if (a.type == AnnotationType::spotlight) spotlightHandle(view.spotlightCentre(a), true).paint(painter);
        const QColor yellow = named_colors::yellow();
        switch (a.type) {
        case AnnotationType::arrow:
            for (const CanvasHandle& handle :
                 arrowHandles(view.previewPointToOutput(a.arrowStart), view.previewPointToOutput(a.arrowEnd), a.arrowColor))
                handle.paint(painter);
            break;
        case AnnotationType::text:
            // The frame is measured with the painter's device; when the view gives none, the text
            // gets no outline.
            if (const std::optional<QRectF> frame = view.annotationFrame(a, *painter.device()))
                strokeOutline(painter, *frame, kTextOutlineRadius, yellow);
            break;
        case AnnotationType::overlay:
            if (const std::optional<QRectF> frame = view.annotationFrame(a, *painter.device()))
                strokeOutline(painter, *frame, kOverlayOutlineRadius, platform::withAlpha(yellow, 0.5));
            break;
        case AnnotationType::camera: {
            const std::optional<QRectF> frame = view.annotationFrame(a, *painter.device());
            if (!frame) break;
            // A picture-in-picture camera shares the resizable box's outline. Any other mode gets
            // a line inside its frame's edge, corners of 6.
            if (a.cameraDisplayMode == CameraDisplayMode::pip) {
                paintResizableBoxOutline(painter, *frame);
            } else {
                painter.strokePath(continuousRoundedRectInsideBorderPath(*frame, kCameraOutlineRadius, kOutlineWidth),
                                   QPen(yellow, kOutlineWidth));
            }
            break;
        }
        case AnnotationType::drawBox:
            // The box is placed on the frame's output size, as the focus box's hit regions are.
            paintDrawBoxSelection(painter, DrawBoxDraggableOverlay::boxRect(a, frame_.outputSize));
            break;
        case AnnotationType::privacyMask: {
            const ExportFrameView::PrivacyMaskPlacement placement = view.privacyMaskPlacement(a);
            paintPrivacyMaskSelection(painter, placement.shownRect(),
                                      a.privacyMaskCornerRadius * placement.lengthScale * placement.zoom.m11());
            break;
        }
        case AnnotationType::keystroke:
        // A keystroke has no aid; a spotlight's was drawn above.
        case AnnotationType::spotlight: break;
        }
    }
    painter.restore();
}

}  // namespace kestrova
