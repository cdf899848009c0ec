#include "overlays/annotation_presentation.h"
#include "overlays/tutorial_arrow_annotation_shape.h"
#include "rendering/exact/annotation_pictures.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

using namespace exact_detail;

// How far rise and slide entrances travel, in preview points.
constexpr double kSlideDistance = 18;
// The least radius of a spotlight's hole, in output pixels.
constexpr double kMinimumSpotlightRadius = 20;
constexpr double kMaximumSpotlightDimming = 0.95;

bool isFinite(QSizeF size) { return std::isfinite(size.width()) && std::isfinite(size.height()); }

}  // namespace

// The picture of one annotation in output pixels: the annotation as it stands
// at the frame's time (its keyframes applied), anchored at its place relative
// to the video window, its sizes carried over by previewToOutputScale().
void ExportFrameView::paintAnnotation(QPainter& painter, const Annotation& annotation) const {
    const double t = frame_.time;
    const Annotation a = annotationKeyframeState(annotation, t);
    const double s = previewToOutputScale();
    const QPointF anchor = previewPointToOutput(a.normalizedPosition());
    const QPaintDevice& device = *painter.device();
    const AnnotationDrawing drawing = frame_.editorCanvas ? AnnotationDrawing::onCanvas : AnnotationDrawing::exported;

    std::optional<AnnotationPicture> picture;
    switch (a.type) {
    case AnnotationType::arrow: {
        // Rendering has no reduce-motion setting of its own: arrows animate.
        const TutorialArrowAnnotationShape arrow{false,
                                                 a.arrowStyle,
                                                 previewPointToOutput(a.arrowStart),
                                                 previewPointToOutput(a.arrowEnd),
                                                 a.arrowColor,
                                                 a.arrowWidth * s,
                                                 s,
                                                 std::max(t - a.startTime, 0.0),
                                                 a.animationDuration,
                                                 a.text};
        painter.save();
        painter.setOpacity(painter.opacity() * presentationEffect(a, t, kSlideDistance).opacity);
        arrow.paint(painter);
        painter.restore();
        return;
    }
    case AnnotationType::spotlight: {
        // The spotlight follows the pointer when the frame has one.
        const QPointF centre = frame_.cursorPosition
                                   ? QPointF(frame_.cursorPosition->x() * frame_.outputSize.width(),
                                             frame_.cursorPosition->y() * frame_.outputSize.height())
                                   : anchor;
        const double radius = std::max(a.spotlightRadius * s, kMinimumSpotlightRadius);
        const double dimming = std::clamp(a.spotlightDimming, 0.0, kMaximumSpotlightDimming);
        painter.save();
        painter.setOpacity(painter.opacity() * presentationEffect(a, t, kSlideDistance).opacity);
        drawSpotlightDimming(painter, frame_.outputSize, centre, radius, dimming);
        painter.restore();
        return;
    }
    case AnnotationType::camera: {
        const auto found = frame_.cameraFrames.find(a.id);
        const CameraPicture picture{found != frame_.cameraFrames.end() ? &found->second : nullptr,
                                    frame_.editorCanvas};
        paintCameraAnnotation(painter, a, s, frame_.outputSize,
                              cameraAnnotationRect(a, s, frame_.outputSize, anchor), annotationFadeOpacity(a, t),
                              picture);
        return;
    }
    case AnnotationType::text: picture = textAnnotationPicture(a, s, frame_.outputSize.width(), device); break;
    case AnnotationType::overlay:
        picture = overlayAnnotationPicture(a, s, frame_.outputSize, drawing);
        break;
    case AnnotationType::drawBox: picture = drawBoxAnnotationPicture(a, s, t); break;
    case AnnotationType::privacyMask: picture = privacyMaskAnnotationPicture(a, s); break;
    case AnnotationType::keystroke: {
        const KeyboardTrackData* keyboard = settings_.keyboardTrackData ? &*settings_.keyboardTrackData : nullptr;
        picture = keystrokeAnnotationPicture(a, s, keystrokeKeys(a, t, keyboard), device, drawing);
        break;
    }
    }
    if (!picture || !isFinite(picture->size)) return;
    QRectF placed(QPointF(), picture->size);
    placed.moveCenter(anchor);
    const AnnotationPresentationModifier modifier{a, t, false, kSlideDistance * s};
    modifier.apply(painter, placed, picture->spread, [&](QPainter& target) { picture->paint(target, placed); });
}

}  // namespace kestrova
