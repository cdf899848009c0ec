#include "editor/window/canvas_editing_aids.h"

#include "editor/window/canvas_handle.h"
#include "overlays/annotation_presentation.h"
#include "overlays/continuous_rounded_rect.h"
#include "project/named_colors.h"
#include "rendering/exact/export_frame_view.h"

#include <QPainter>

namespace kestrova {

namespace {

constexpr double kPresentationDistance = 18;
constexpr double kTextOutlineRadius = 8;
constexpr double kTextOutlineWidth = 2;
// A camera in a fixed framing: a line 2 wide inside its frame's edge.
constexpr double kCameraOutlineRadius = 6;
constexpr double kCameraOutlineWidth = 2;

}  // namespace

void CanvasEditingAids::paint(QPainter& painter) const {
    const ExportFrameView view(frame_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Annotation* annotation : view.visibleAnnotations()) {
        const Annotation& a = *annotation;
        const bool editing = view.isEditing(a);
        if (a.type == AnnotationType::spotlight) {
            // The handle belongs to the spotlight: it fades in and out with it.
            painter.save();
            if (!editing) painter.setOpacity(presentationEffect(a, frame_.time, kPresentationDistance).opacity);
            spotlightHandle(view.spotlightCentre(a), editing).paint(painter);
            painter.restore();
        }
        if (!editing) continue;
        if (a.type == AnnotationType::arrow) {
            for (const CanvasHandle& handle :
                 arrowHandles(view.previewPointToOutput(a.arrowStart), view.previewPointToOutput(a.arrowEnd), a.arrowColor))
                handle.paint(painter);
        } else if (a.type == AnnotationType::text) {
            if (const std::optional<QRectF> frame = view.annotationFrame(a, *painter.device())) {
                painter.strokePath(continuousRoundedRectPath(*frame, kTextOutlineRadius),
                                   QPen(named_colors::yellow(), kTextOutlineWidth));
            }
        } else if (a.type == AnnotationType::camera && a.cameraDisplayMode != CameraDisplayMode::pip) {
            if (const std::optional<QRectF> frame = view.annotationFrame(a, *painter.device())) {
                const double inset = kCameraOutlineWidth / 2;
                painter.strokePath(continuousRoundedRectPath(frame->adjusted(inset, inset, -inset, -inset),
                                                             kCameraOutlineRadius - inset),
                                   QPen(named_colors::yellow(), kCameraOutlineWidth));
            }
        }
    }
    painter.restore();
}

}  // namespace kestrova
