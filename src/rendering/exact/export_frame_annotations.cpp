#include "overlays/annotation_presentation.h"
#include "overlays/canvas_handle.h"
#include "overlays/tutorial_arrow_annotation_shape.h"
#include "rendering/exact/annotation_layers.h"
#include "rendering/exact/annotation_pictures.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

using namespace exact_detail;

// The least radius of a spotlight's hole, in output pixels.
constexpr double kMinimumSpotlightRadius = 20;
constexpr double kMaximumSpotlightDimming = 0.95;

bool isFinite(QSizeF size) { return std::isfinite(size.width()) && std::isfinite(size.height()); }

// `rect` moved to the nearest place on the steps of 1/64 of the painter's
// unit that text is placed on. A text drawn directly has its whole position
// rounded to those steps; drawn into a kept layer, only its place within the
// layer is, the layer's own sub-pixel offset kept exactly, so a glyph can
// land a step apart. From an origin on the steps the two agree.
QRectF withOriginOnTextSteps(const QRectF& rect) {
    constexpr double steps = 64;
    return QRectF(QPointF(std::round(rect.x() * steps) / steps, std::round(rect.y() * steps) / steps), rect.size());
}

// Draws `picture` into `placed`, from its kept layer where `layers` has one.
void paintPicture(QPainter& painter, const AnnotationPicture& picture, const QRectF& placed, AnnotationLayers* layers) {
    const QRectF rect = withOriginOnTextSteps(placed);
    if (layers) {
        layers->draw(painter, rect, picture.spread, picture.look, picture.paint);
    } else {
        picture.paint(painter, rect);
    }
}

}  // namespace

// The picture of one annotation in output pixels: the annotation as it stands
// at the frame's time (its keyframes applied), anchored at its place relative
// to the video window, its sizes carried over by previewToOutputScale(); a
// privacy mask lies on the video itself and moves with its zoom. The
// annotation being edited is drawn as it stands, without entrance or exit.
void ExportFrameView::paintAnnotation(QPainter& painter, const Annotation& annotation) const {
    const double t = frame_.time;
    const Annotation a = annotationKeyframeState(annotation, t);
    const bool editing = isEditing(a);
    const double s = previewToOutputScale();
    const double opacity = editing ? 1 : presentationEffect(a, t, kAnnotationPresentationDistance).opacity;

    switch (a.type) {
    case AnnotationType::arrow: {
        // The arrow being edited shows drawn in whole, at any time; the
        // editor's canvas follows the desktop's wish for reduced motion.
        const double elapsed = std::max(t - a.startTime, 0.0);
        const TutorialArrowAnnotationShape arrow{frame_.reduceMotion,
                                                 a.arrowStyle,
                                                 previewPointToOutput(a.arrowStart),
                                                 previewPointToOutput(a.arrowEnd),
                                                 a.arrowColor,
                                                 a.arrowWidth * s,
                                                 s,
                                                 editing ? std::max(elapsed, a.animationDuration) : elapsed,
                                                 a.animationDuration,
                                                 a.text};
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        arrow.paint(painter);
        painter.restore();
        return;
    }
    case AnnotationType::spotlight: {
        const double radius = std::max(a.spotlightRadius * s, kMinimumSpotlightRadius);
        const double dimming = std::clamp(a.spotlightDimming, 0.0, kMaximumSpotlightDimming);
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        drawSpotlightDimming(painter, frame_.outputSize, spotlightCentre(a), radius, dimming);
        // On the editor's canvas the handle lies with its spotlight, under
        // the later annotations; the edited one's is drawn over everything.
        if (frame_.editorCanvas && !editing) spotlightHandle(spotlightCentre(a), false).paint(painter);
        painter.restore();
        return;
    }
    case AnnotationType::camera: {
        const auto found = frame_.cameraFrames.find(a.id);
        const CameraPicture picture{found != frame_.cameraFrames.end() ? &found->second : nullptr,
                                    frame_.editorCanvas};
        const QRectF rect = cameraAnnotationRect(a, s, frame_.outputSize, previewPointToOutput(a.normalizedPosition()));
        paintCameraAnnotation(painter, a, s, frame_.outputSize, rect, editing ? 1 : annotationFadeOpacity(a, t),
                              picture);
        return;
    }
    case AnnotationType::privacyMask: {
        // Drawn on the video, moved and enlarged with it.
        const PrivacyMaskPlacement placement = privacyMaskPlacement(a);
        const AnnotationPicture picture = privacyMaskAnnotationPicture(a, placement.lengthScale);
        const AnnotationPresentationModifier modifier{a, t, editing, kAnnotationPresentationDistance * s};
        painter.save();
        painter.setTransform(placement.zoom, true);
        modifier.apply(painter, placement.rect, picture.spread, [&](QPainter& target) {
            paintPicture(target, picture, placement.rect, frame_.annotationLayers.get());
        });
        painter.restore();
        return;
    }
    case AnnotationType::text:
    case AnnotationType::overlay:
    case AnnotationType::drawBox:
    case AnnotationType::keystroke: break;
    }
    const std::optional<AnnotationPicture> picture = annotationPicture(a, *painter.device());
    if (!picture || !isFinite(picture->size)) return;
    QRectF placed(QPointF(), picture->size);
    placed.moveCenter(previewPointToOutput(a.normalizedPosition()));
    const AnnotationPresentationModifier modifier{a, t, editing, kAnnotationPresentationDistance * s};
    modifier.apply(painter, placed, picture->spread, [&](QPainter& target) {
        paintPicture(target, *picture, placed, frame_.annotationLayers.get());
    });
}

std::optional<AnnotationPicture> ExportFrameView::annotationPicture(const Annotation& a,
                                                                     const QPaintDevice& device) const {
    const double s = previewToOutputScale();
    const AnnotationDrawing drawing = isEditing(a)         ? AnnotationDrawing::edited
                                      : frame_.editorCanvas ? AnnotationDrawing::onCanvas
                                                            : AnnotationDrawing::exported;
    switch (a.type) {
    case AnnotationType::text: return textAnnotationPicture(a, s, frame_.outputSize.width(), device);
    case AnnotationType::overlay: return overlayAnnotationPicture(a, s, frame_.outputSize, drawing);
    case AnnotationType::drawBox:
        // The box being edited shows drawn on whole, at any time.
        return drawBoxAnnotationPicture(a, s, isEditing(a) ? std::numeric_limits<double>::infinity() : frame_.time);
    case AnnotationType::keystroke: {
        const KeyboardTrackData* keyboard = settings_.keyboardTrackData ? &*settings_.keyboardTrackData : nullptr;
        return keystrokeAnnotationPicture(a, s, keystrokeKeys(a, frame_.time, keyboard), device, drawing);
    }
    case AnnotationType::arrow:
    case AnnotationType::spotlight:
    case AnnotationType::privacyMask:
    case AnnotationType::camera: break;
    }
    return std::nullopt;
}

std::optional<QRectF> ExportFrameView::annotationFrame(const Annotation& annotation, const QPaintDevice& device) const {
    const Annotation a = annotationKeyframeState(annotation, frame_.time);
    const QPointF anchor = previewPointToOutput(a.normalizedPosition());
    if (a.type == AnnotationType::camera) return cameraAnnotationRect(a, previewToOutputScale(), frame_.outputSize, anchor);
    if (a.type == AnnotationType::privacyMask) return privacyMaskPlacement(a).shownRect();
    const std::optional<AnnotationPicture> picture = annotationPicture(a, device);
    if (!picture || !isFinite(picture->size)) return std::nullopt;
    QRectF placed(QPointF(), picture->size);
    placed.moveCenter(anchor);
    return placed;
}

QPointF ExportFrameView::spotlightCentre(const Annotation& annotation) const {
    if (frame_.cursorPosition && !isEditing(annotation)) {
        return {frame_.cursorPosition->x() * frame_.outputSize.width(),
                frame_.cursorPosition->y() * frame_.outputSize.height()};
    }
    return previewPointToOutput(annotation.normalizedPosition());
}

}  // namespace kestrova
