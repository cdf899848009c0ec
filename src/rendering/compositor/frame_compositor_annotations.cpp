/*
 * Rebuilds the annotation layer for each frame from the settings' annotations that are showing at
 * the frame's time, and places them in y-up output pixels. updateAnnotationLayers clears the
 * layer, works out the preview scale s once and passes each showing annotation to
 * addAnnotationLayer, which picks a builder by kind. Every builder appends to the same
 * annotationLayer_, so later annotations draw above earlier ones. Lengths authored in preview
 * points are multiplied by s, and animated kinds read the frame time t. Camera overlays take their
 * pictures through the compositor's cached readers, and a failed read is logged and only drops
 * that overlay for the frame.
 */
#include "rendering/compositor/frame_compositor.h"

#include "overlays/annotation_presentation.h"
#include "platform/core/log.h"
#include "platform/media/media_error.h"
#include "platform/style/system_colors.h"
#include "records/camera_overlay_frames.h"
#include "records/key_labels.h"
#include "records/keyboard_track_data.h"
#include "rendering/keystroke_palette.h"
#include "rendering/layers/shape_layer.h"
#include "rendering/layers/text_layer.h"

#include <QStringList>

#include <algorithm>

// The compositor's own pictures of the annotation kinds: labels, image
// overlays, drawn-on boxes, privacy masks, keystroke labels and camera
// overlays, in layer space (y up). Arrows are in frame_compositor_arrows.cpp.

namespace kestrova {

using platform::withAlpha;

namespace {

// A camera overlay stays this long past its end while it fades out.
constexpr double cameraFadeOutTail = 0.18;

// Works the same in y-up and y-down space because the rectangle is symmetric about the centre.
QRectF centredRect(QPointF centre, QSizeF size) {
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// Only the weight is set here; each label sets its own size through fontSize.
QFont boldSystemFont() {
    QFont font;
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

void FrameCompositor::updateAnnotationLayers(double time, const QRectF& videoRect) {
    // The layer is rebuilt whole on every call, so nothing from the previous frame stays.
    annotationLayer_->removeAllSublayers();
    // The same 0.1 floor the cursor uses; for example, a computed scale of 0.05 becomes 0.1.
    const double s = std::max(previewToOutputScale(videoRect), 0.1);
    for (const Annotation& annotation : settings_.annotations) {
        // Both ends are inclusive: a camera ending at 5 s still shows at 5.18 s, but a text ending
        // at 5 s is gone at 5.01 s.
        const double end = annotation.endTime + (annotation.type == AnnotationType::camera ? cameraFadeOutTail : 0);
        if (annotation.startTime <= time && time <= end) addAnnotationLayer(annotation, time, s);
    }
}

void FrameCompositor::addAnnotationLayer(const Annotation& annotation, double t, double s) {
    // Arrows and cameras ignore this anchor and place themselves from their own fields.
    const QPointF anchor = layerPoint(annotation.position);
    switch (annotation.type) {
    case AnnotationType::text: addTextLayer(annotation, anchor, s); return;
    case AnnotationType::arrow: addArrowLayers(annotation, t, s); return;
    case AnnotationType::overlay: addImageOverlay(annotation, anchor, s); return;
    case AnnotationType::drawBox: addDrawBox(annotation, anchor, t, s); return;
    case AnnotationType::privacyMask: addPrivacyMaskLayer(annotation, anchor, s); return;
    case AnnotationType::keystroke: addKeystrokeLayer(annotation, anchor, s); return;
    case AnnotationType::camera: addCameraLayers(annotation, t, s); return;
    // Spotlights add no layer to the annotation layer.
    case AnnotationType::spotlight: return;
    }
}

void FrameCompositor::addImageOverlay(const Annotation& annotation, QPointF anchor, double s) {
    // Without a loaded picture no layer is added at all.
    if (!annotation.image || annotation.image->isNull()) return;
    Layer& layer = annotationLayer_->addSublayer();
    // overlaySize is in preview points: 200 × 100 at s = 1.5 gives a 300 × 150 box centred on the
    // anchor.
    layer.frame = centredRect(anchor, annotation.overlaySize * s);
    layer.contents = *annotation.image;
    // The picture fills the box, and what it has beyond the box shows.
    layer.contentsGravity = ContentsGravity::resizeAspectFill;
}

void FrameCompositor::addDrawBox(const Annotation& annotation, QPointF anchor, double t, double s) {
    // The box's own size, colour and line width, as the preview shows it; it
    // draws itself on over the first 30 % of its span (at least 0.1 s).
    auto& box = annotationLayer_->addSublayer(std::make_unique<ShapeLayer>());
    // The shape spans the whole annotation layer, so its path is written directly in layer points.
    box.frame = annotationLayer_->bounds();
    box.path.addRoundedRect(centredRect(anchor, annotation.drawBoxSize * s), 8 * s, 8 * s);
    box.strokeColor = annotation.drawBoxColor;
    box.lineWidth = annotation.drawBoxWidth * s;
    const double drawOn = std::max((annotation.endTime - annotation.startTime) * 0.3, 0.1);
    // For a 2 s span, drawOn is 0.6 s, and 0.3 s after the start strokeEnd is 0.5; a 0.2 s span
    // would give 0.06 s, raised to 0.1 s.
    box.strokeEnd = std::clamp((t - annotation.startTime) / drawOn, 0.0, 1.0);
}

void FrameCompositor::addTextLayer(const Annotation& annotation, QPointF anchor, double s) {
    QTransform transform;
    transform.rotate(-annotation.rotation);  // y up: clockwise on the output
    transform.scale(annotation.scale, annotation.scale);
    // Rotation and annotation scale act on the whole box through its transform; the font size
    // takes only s.
    addLabelBox(annotation.text, s * annotation.fontSize, annotation.backgroundColor, annotation.textColor, anchor, s,
                transform);
}

// A rounded box around centred bold text: 16 s of padding at the sides, 8 s
// above and below, corners of 12 s.
void FrameCompositor::addLabelBox(const QString& text, double fontSize, QColor boxColor, QColor textColor,
                                  QPointF anchor, double s, const QTransform& transform) {
    auto label = std::make_unique<TextLayer>();
    label->string = text;
    label->font = boldSystemFont();
    label->fontSize = fontSize;
    label->foregroundColor = textColor;
    label->alignment = Qt::AlignHCenter;
    // The text is measured before the box is sized, so the box always fits the text.
    const QSizeF measured = label->textSize();
    const double pad = 16 * s;

    Layer& box = annotationLayer_->addSublayer();
    // For text measuring 100 × 20 at s = 1, the box is 132 × 36.
    box.frame = centredRect(anchor, QSizeF(measured.width() + 2 * pad, measured.height() + pad));
    box.backgroundColor = boxColor;
    box.cornerRadius = 12 * s;
    box.transform = transform;
    // The label is a sublayer of the box, so the box's transform moves and turns the text with it.
    label->frame = box.bounds().adjusted(pad, pad / 2, -pad, -pad / 2);
    box.addSublayer(std::move(label));
}

void FrameCompositor::addPrivacyMaskLayer(const Annotation& annotation, QPointF anchor, double s) {
    Layer& mask = annotationLayer_->addSublayer();
    mask.frame = centredRect(anchor, annotation.overlaySize * s);
    // The tint's opacity sits in the colour's alpha, so the tiles added below keep their own
    // alphas.
    mask.backgroundColor = withAlpha(annotation.privacyMaskColor, annotation.privacyMaskOpacity);
    mask.cornerRadius = s * annotation.privacyMaskCornerRadius;
    // Clipping keeps the tiles and the picture inside the rounded mask.
    mask.masksToBounds = true;

    switch (annotation.privacyMaskStyle) {
    case PrivacyMaskStyle::solid: return;
    case PrivacyMaskStyle::soft:
    case PrivacyMaskStyle::mosaic: {
        const bool mosaic = annotation.privacyMaskStyle == PrivacyMaskStyle::mosaic;
        // At s = 0.5 a tile is 7 px; at s = 0.3 the raw 4.2 px is raised to 6 px.
        const double tile = std::max(14 * s, 6.0);
        // Counts are floored: a 100 px wide mask with 14 px tiles gets 7 columns covering 98 px. A
        // mask smaller than one tile still gets one tile, which the clipping cuts down.
        const int columns = std::max(int(mask.frame.width() / tile), 1);
        const int rows = std::max(int(mask.frame.height() / tile), 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // A fixed scatter of light and dark tiles; row 0 along the
                // mask's lower edge.
                const int v = (37 * r + 19 * c) % 100;
                QColor fill;
                if (mosaic) {
                    // Values between the two bounds leave fill invalid, and those tiles are
                    // skipped below.
                    if (v <= 45) fill = withAlpha(Qt::black, 0.22);
                    else if (v >= 77) fill = withAlpha(Qt::white, 0.16);
                } else {
                    if (v <= 25) fill = withAlpha(Qt::white, 0.055);
                    else if (v >= 87) fill = withAlpha(Qt::black, 0.055);
                }
                if (!fill.isValid()) continue;
                Layer& square = mask.addSublayer();
                // Frames are in the mask's own coordinates; the extra half pixel makes each square
                // reach into its neighbours.
                square.frame = QRectF(c * tile, r * tile, tile + 0.5, tile + 0.5);
                square.backgroundColor = fill;
            }
        }
        if (!mosaic) {
            mask.borderWidth = 1;
            mask.borderColor = withAlpha(Qt::white, 0.1);
        }
        return;
    }
    case PrivacyMaskStyle::image: {
        // Pictures are read before the export starts, never per frame.
        if (!annotation.image || annotation.image->isNull()) return;
        Layer& picture = mask.addSublayer();
        picture.frame = mask.bounds();
        picture.contents = *annotation.image;
        picture.contentsGravity = ContentsGravity::resizeAspectFill;
        // The picture takes the same opacity that already tints the mask beneath it.
        picture.opacity = annotation.privacyMaskOpacity;
        return;
    }
    }
}

void FrameCompositor::addKeystrokeLayer(const Annotation& annotation, QPointF anchor, double s) {
    // The keys are copied into a QStringList for the shortcut test.
    const QStringList keys(annotation.keys.begin(), annotation.keys.end());
    if (keys.isEmpty()) return;
    // In automatic mode, only key lists that isShortcutKeyCombination accepts get a label.
    if (annotation.keystrokeMode == KeystrokeMode::automatic && !isShortcutKeyCombination(keys)) return;
    // The light label in the exact frame's fixed palette, not the desktop's.
    const KeystrokePalette palette = keystrokePalette(annotation.keyStyle);
    // The font is half the key size: keySize 40 at s = 1 gives 20 px text.
    addLabelBox(keysLabel(annotation.keys, QStringLiteral(" + ")), s * annotation.keySize * 0.5, palette.fill, palette.key, anchor, s,
                QTransform());
}

void FrameCompositor::addCameraLayers(const Annotation& annotation, double t, double s) {
    const double fade = annotationFadeOpacity(annotation, t);
    // A fade this small would not show, so no layers or file reads are spent on it.
    if (fade <= 0.001) return;
    const double w = outputSize_.width(), h = outputSize_.height();
    QRectF frame;  // y down
    switch (annotation.cameraDisplayMode) {
    case CameraDisplayMode::pip:
        // In picture-in-picture the position is in fractions of the frame, so (0.5, 0.5) centres
        // the overlay.
        frame = centredRect(QPointF(w * annotation.position.x(), h * annotation.position.y()), annotation.overlaySize * s);
        break;
    case CameraDisplayMode::fullScreen: frame = cameraCenterFrame(w, h); break;
    case CameraDisplayMode::halfLeft: frame = cameraCornerFrame(false, w, h); break;
    case CameraDisplayMode::halfRight: frame = cameraCornerFrame(true, w, h); break;
    }

    QImage picture;
    if (annotation.cameraVideoURL) {
        // Negative times are read and logged as 0.
        const double c = std::max(t, 0.0);
        const auto failed = [c](const std::string& error) {
            platform::logLine(QStringLiteral("⚠️ [FrameCompositor] Failed to extract camera frame at time %1: %2")
                                  .arg(c)
                                  .arg(QString::fromStdString(error)));
        };
        std::string whyNot;
        CameraFrameReader* reader = cameraGenerator(*annotation.cameraVideoURL, &whyNot);
        if (!reader) {
            failed(whyNot);
            return;
        }
        // Past the end of the file the overlay is dropped for this frame, with no placeholder.
        if (reader->duration() < c) return;
        try {
            picture = reader->frameAt(c);
        } catch (const platform::MediaError& error) {
            failed(error.what());
            return;
        }
        if (picture.isNull()) return;
    }

    Layer& container = annotationLayer_->addSublayer();
    // Flips y: with h = 1080, a frame at y 100 and height 200 has its bottom at 300, so the
    // layer's y is 780.
    container.frame = QRectF(frame.x(), h - frame.bottom(), frame.width(), frame.height());
    container.opacity = fade;
    // The overlay grows from 94 % to full size as it fades in; a fade of 0.5 gives 0.97.
    const double k = 0.94 + 0.06 * fade;
    container.transform = QTransform::fromScale(k, k);
    const QRectF bounds = container.bounds();
    Layer& content = container.addSublayer();
    // An overlay with no file shows a translucent grey box in place of the picture.
    if (picture.isNull()) {
        content.frame = bounds;
        content.backgroundColor = withAlpha(QColor(128, 128, 128), 0.3);
    } else {
        const double z = annotation.cameraScale;
        // With bounds 400 wide, cameraScale 1.2 and cameraOffsetX 0.1, x is (400 − 480) / 2 + 0.1
        // × 200 = −20.
        content.frame = QRectF((bounds.width() - bounds.width() * z) / 2 + annotation.cameraOffsetX * bounds.width() / 2,
                               (bounds.height() - bounds.height() * z) / 2 + annotation.cameraOffsetY * bounds.height() / 2,
                               bounds.width() * z, bounds.height() * z);
        content.contents = picture;
        content.contentsGravity = ContentsGravity::resizeAspectFill;
    }
    // The overlay's outline clips the picture and carries the border.
    QPainterPath outline;
    switch (annotation.cameraShape) {
    case CameraShapeStyle::circle: outline.addEllipse(bounds); break;
    case CameraShapeStyle::rectangle: outline.addRect(bounds); break;
    case CameraShapeStyle::spline:
    // Spline is drawn the same as rounded here.
    case CameraShapeStyle::rounded: outline.addRoundedRect(bounds, 16 * s, 16 * s); break;
    }
    auto mask = std::make_unique<ShapeLayer>();
    mask->frame = bounds;
    mask->path = outline;
    mask->fillColor = Qt::black;
    container.mask = std::move(mask);
    // The border is stroked on the same outline as the mask, and its width is scaled by s.
    if (annotation.cameraBorderWidth > 0) {
        auto& border = container.addSublayer(std::make_unique<ShapeLayer>());
        border.frame = bounds;
        border.path = outline;
        border.strokeColor = annotation.cameraBorderColor;
        border.lineWidth = s * annotation.cameraBorderWidth;
    }
}

}  // namespace kestrova
