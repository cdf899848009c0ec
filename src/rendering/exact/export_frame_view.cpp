/*
 * Draws one exact output frame from an ExportFrameState and its settings. paint clips to the
 * output size and builds the pointer layer. It then either draws the lens's copy of the composed
 * frame or composes the frame itself: backdrop (background, plus the screen's shadow when that can
 * lie beneath the screen), then screen (a plain rounded window, a device frame or a dual
 * arrangement, each zoomed), then annotations with spotlights first. The pointer and the typing
 * bubble go on top. render draws into a new image, and renderFrame scales the frame into any
 * target rect. paintedBounds and opaqueScreenPixels report the region paint can change over the
 * backdrop and the pixels the screen surely covers opaquely.
 */
#include "rendering/exact/export_frame_view.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/core/stage_times.h"
#include "overlays/device_frame_view.h"
#include "overlays/drop_shadow.h"
#include "rendering/aspect_scaled_rect.h"
#include "rendering/exact/dual_video_arrangement.h"
#include "rendering/exact/video_image_fill.h"
#include "rendering/export_settings.h"
#include "rendering/linear_gradient.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>


namespace kestrova {

namespace {

// A device frame's shadow falls 10 pixels down; a plain window's shadow is centred on it.
const DropShadow kDeviceShadow{Qt::black, 0.28, 20, {0, 10}};
const DropShadow kVideoShadow{Qt::black, 0.33, 20, {0, 0}};

// Device pixels per frame pixel of a painter that draws the frame upright at
// one scale for both axes, its origin on a whole device pixel (the export's
// 1:1, a hi-DPI canvas's 2:1); none for any other painter.
std::optional<double> wholePixelScale(const QPainter& painter) {
    // Accepts only translate or scale transforms with equal positive scales and a whole-pixel
    // origin. A 2× scale at (0, 0) gives 2, while a rotation or a 0.5 offset gives none. The
    // negated > also rejects NaN.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22() || !(transform.m11() > 0))
        return std::nullopt;
    if (transform.dx() != std::round(transform.dx()) || transform.dy() != std::round(transform.dy()))
        return std::nullopt;
    return transform.m11();
}

}  // namespace

// frame.settings is dereferenced at once, so it must not be null.
ExportFrameView::ExportFrameView(const ExportFrameState& frame) : frame_(frame), settings_(*frame.settings) {}

ExportVideoLayout ExportFrameView::layout() const {
    return videoLayout(settings_, frame_.sourceSize, frame_.outputSize);
}

double ExportFrameView::previewToOutputScale() const {
    return kestrova::previewToOutputScale(settings_, frame_.sourceSize, frame_.outputSize);
}

QPointF ExportFrameView::previewPointToOutput(QPointF point) const {
    return kestrova::previewPointToOutput(settings_, frame_.sourceSize, frame_.outputSize, point);
}

void ExportFrameView::paint(QPainter& painter) const {
    painter.save();
    painter.setClipRect(QRectF(QPointF(), frame_.outputSize), Qt::IntersectClip);
    const std::optional<double> pixelScale = wholePixelScale(painter);
    // The lens copy is rendered at the painter's pixel scale, or at 1 when that scale is not a
    // whole-pixel one.
    const std::optional<CursorEffectOverlay> cursor = cursorOverlayLayer(pixelScale.value_or(1));
    if (cursor && cursor->liquidLensSourceContent && pixelScale) {
        // The lens holds a copy of the composed frame at the painter's
        // resolution: drawn 1:1 it is the same picture, so the frame is not
        // composed twice.
        cursor->liquidLensSourceContent(painter);
    } else {
        // A frame whose target already holds the backdrop skips drawing it again.
        paintComposedFrame(painter, frame_.backdropDrawn);
    }
    // Over the composed frame the pointer with its click effect, and over
    // the pointer the typing bubble of device recordings.
    if (cursor) cursor->paint(painter);
    // The typing bubble is drawn after the pointer, so it lies over it.
    if (const std::optional<DeviceTypingOverlay> typing = typingOverlayLayer()) typing->paint(painter);
    painter.restore();
}

// An empty output size gives a null image. The black fill lies under a background that leaves
// pixels uncovered.
QImage ExportFrameView::render() const {
    const QSize size = frame_.outputSize.toSize();
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The image is output size times pixelScale, so 1920×1080 at 2 gives 3840×2160. Its device pixel
// ratio lets the painter keep working in output units. The backdrop is always drawn here, because
// this image starts empty.
std::optional<QImage> ExportFrameView::liquidLensSourceView(double pixelScale) const {
    if (effectiveCursorStyle() != CursorStyle::liquidLens) return std::nullopt;
    const QSize size = (frame_.outputSize * pixelScale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.setDevicePixelRatio(pixelScale);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRect(QRectF(QPointF(), frame_.outputSize));
    paintComposedFrame(painter, false);
    return image;
}

// Spotlights come first, so every other annotation draws over their dimming, and each group keeps
// the settings' order. The annotation being edited shows at any time.
std::vector<const Annotation*> ExportFrameView::visibleAnnotations() const {
    std::vector<const Annotation*> spotlights;
    std::vector<const Annotation*> others;
    for (const Annotation& annotation : settings_.annotations) {
        if (!annotation.isVisible(frame_.time) && !isEditing(annotation)) continue;
        (annotation.type == AnnotationType::spotlight ? spotlights : others).push_back(&annotation);
    }
    spotlights.insert(spotlights.end(), others.begin(), others.end());
    return spotlights;
}

bool ExportFrameView::isEditing(const Annotation& annotation) const {
    // Without an editing ID, no annotation matches.
    return frame_.editingAnnotationID == annotation.id;
}

// The order matters: backdrop, then screen, then annotations over both.
void ExportFrameView::paintComposedFrame(QPainter& painter, bool backdropDrawn) const {
    if (!backdropDrawn) paintBackdrop(painter);
    paintScreen(painter);
    paintAnnotations(painter);
}

// The shadow can go into the backdrop only for a device frame, whose silhouette casts it, or for a
// plain window that an opaque picture fully covers. Otherwise paintScreen draws it with the
// screen.
bool ExportFrameView::backdropHasShadow() const {
    if (!screenShadow().isVisible()) return false;
    const ScreenForm form = screenForm();
    return form == ScreenForm::deviceFrame || (form == ScreenForm::plain && coversWindow(layout()));
}

void ExportFrameView::paintBackdrop(QPainter& painter) const {
    paintBackground(painter);
    if (!backdropHasShadow()) return;
    const platform::StageTimer timer(platform::WorkStage::background);
    const ExportVideoLayout layout = this->layout();
    const ScreenForm form = screenForm();
    if (form == ScreenForm::deviceFrame) {
        // The device's silhouette casts the shadow, whatever the screen shows.
        deviceFrame(layout).paintFrameShadow(painter, screenBounds(form, layout).topLeft(), screenShadow());
    } else {
        // An opaque picture filling its rounded window casts the window's
        // shadow.
        drawRoundedRectShadow(painter, layout.videoRect, videoCornerRadius(settings_), screenShadow());
    }
}

QRect ExportFrameView::opaqueScreenPixels() const {
    const ExportVideoLayout layout = this->layout();
    // Empty unless the form is plain and an opaque picture covers the window.
    if (screenForm() != ScreenForm::plain || !coversWindow(layout)) return {};
    // A continuous corner takes 1.6 radii of each edge; a pixel more on
    // each side for its antialiased edge and the rounding to whole pixels.
    const int inset = int(std::ceil(1.6 * std::max(videoCornerRadius(settings_), 0.0))) + 2;
    const QRectF& window = layout.videoRect;
    return QRect(QPoint(int(std::ceil(window.left())) + inset, int(std::ceil(window.top())) + inset),
                 QPoint(int(std::floor(window.right())) - 1 - inset, int(std::floor(window.bottom())) - 1 - inset));
}

std::optional<QRect> ExportFrameView::paintedBounds() const {
    // A visible shadow drawn with the screen, rather than in the backdrop, spreads past the
    // screen's bounds, so the painted region is unknown.
    if (screenShadow().isVisible() && !backdropHasShadow()) return std::nullopt;
    // Annotations, the lens and the typing bubble may paint anywhere in the frame, so no bounds
    // are given.
    if (!visibleAnnotations().empty() || effectiveCursorStyle() == CursorStyle::liquidLens || typingOverlayLayer())
        return std::nullopt;
    // The screen is clipped to its bounds; a pixel more for a clip between
    // pixels.
    const ExportVideoLayout layout = this->layout();
    QRect bounds = screenBounds(screenForm(), layout).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (const std::optional<CursorEffectOverlay> cursor = cursorOverlayLayer()) {
        const std::optional<QRectF> pointer = cursor->paintedBounds();
        // A pointer whose bounds are unknown makes the whole answer unknown; empty pointer bounds
        // add nothing.
        if (!pointer) return std::nullopt;
        if (!pointer->isEmpty()) bounds |= pointer->toAlignedRect();
    }
    // The result is always clipped to the output frame.
    return bounds & QRect(QPoint(), frame_.outputSize.toSize());
}

void ExportFrameView::paintBackground(QPainter& painter) const {
    platform::StageTimer timer(platform::WorkStage::background);
    const QRectF frame(QPointF(), frame_.outputSize);
    // With the source resolution preserved, the background is always plain black.
    if (settings_.preserveSourceResolution) {
        painter.fillRect(frame, Qt::black);
        return;
    }
    const ExportBackground::Value& value = settings_.background.value();
    if (const auto* gradient = std::get_if<ExportBackground::Gradient>(&value)) {
        // Always from the top-left to the bottom-right corner, whatever angle
        // the gradient was given.
        if (const auto fill = evenlySpacedGradient(gradient->colors, frame.topLeft(), frame.bottomRight()))
            painter.fillRect(frame, *fill);
    } else if (const auto* solid = std::get_if<ExportBackground::SolidColor>(&value)) {
        painter.fillRect(frame, solid->color);
    } else if (const auto* image = std::get_if<ExportBackground::Image>(&value)) {
        // A null background image draws nothing, leaving whatever already lies beneath.
        if (image->image.isNull()) return;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(centredAspectRect(QSizeF(image->image.size()), frame, true), image->image);
        painter.restore();
    } else {
        // Any other background kind is drawn black.
        painter.fillRect(frame, Qt::black);
    }
}

ExportFrameView::ScreenForm ExportFrameView::screenForm() const {
    // A device frame is ignored when the source resolution is preserved, and otherwise it takes
    // precedence over a dual video arrangement.
    if (!settings_.preserveSourceResolution && settings_.deviceFrameType != DeviceFrameType::none)
        return ScreenForm::deviceFrame;
    if (settings_.dualVideoSettings) return ScreenForm::dualVideo;
    return ScreenForm::plain;
}

QRectF ExportFrameView::screenBounds(ScreenForm form, const ExportVideoLayout& layout) const {
    if (form != ScreenForm::deviceFrame) return layout.videoRect;
    // The device's size is derived from its type and the video rect, and it is centred on the
    // video rect.
    QRectF device(QPointF(), frameSize(settings_.deviceFrameType, layout.videoRect.width(), layout.videoRect.height()));
    device.moveCenter(layout.videoRect.center());
    return device;
}

DropShadow ExportFrameView::screenShadow() const {
    // No shadow with shadows off or the source resolution preserved. A device frame always casts
    // one, and a plain window casts one only over a background that isn't none.
    if (!settings_.showShadow || settings_.preserveSourceResolution) return {};
    if (settings_.deviceFrameType != DeviceFrameType::none) return kDeviceShadow;
    if (!settings_.background.isNone()) return kVideoShadow;
    return {};
}

void ExportFrameView::paintScreen(QPainter& painter) const {
    const ExportVideoLayout layout = this->layout();
    const ScreenForm form = screenForm();
    const QRectF bounds = screenBounds(form, layout);
    const auto draw = [&](QPainter& target) {
        target.save();
        target.setClipRect(bounds, Qt::IntersectClip);
        // The dual arrangement is zoomed as one picture by composing the zoom onto the painter's
        // transform.
        if (form == ScreenForm::dualVideo) target.setTransform(dualVideoZoom(bounds).transform(bounds), true);
        paintScreenContent(target, form, layout);
        target.restore();
    };

    // A shadow of the screen's outline alone lies in the backdrop beneath.
    const DropShadow shadow = screenShadow();
    // With no shadow, or with the shadow already in the backdrop, the screen is drawn without one.
    if (!shadow.isVisible() || backdropHasShadow()) {
        draw(painter);
        return;
    }
    drawWithShadow(painter, bounds, shadow, draw);
}

bool ExportFrameView::coversWindow(const ExportVideoLayout& layout) const {
    const ZoomedVideoPlacement placement =
        zoomedVideoPlacement(layout.videoRect, layout.contentRect, frame_.zoom, frame_.centerX, frame_.centerY);
    // The picture is placed through the zoom and the image's region. It covers the window only if
    // it is non-null, has no alpha channel, and, grown by half a pixel, contains the window.
    const QRectF picture =
        centredAspectRect(QSizeF(frame_.videoImage.size()), videoImageFrame(placement.rect(layout.videoRect)), false);
    // A shortfall below half a pixel (a shrunk picture's rounded size) still
    // covers the window.
    return !frame_.videoImage.isNull() && !frame_.videoImage.hasAlphaChannel() &&
           picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(layout.videoRect);
}

DeviceFrameView ExportFrameView::deviceFrame(const ExportVideoLayout& layout) const {
    return {settings_.deviceFrameType, settings_.deviceFrameColor, layout.videoRect.size()};
}

void ExportFrameView::paintScreenContent(QPainter& painter, ScreenForm form, const ExportVideoLayout& layout) const {
    switch (form) {
    case ScreenForm::plain:
        // A plain window is clipped to a continuous rounded rect with the settings' corner radius.
        paintZoomedVideo(painter, layout, layout.videoRect,
                         continuousRoundedRectPath(layout.videoRect, videoCornerRadius(settings_)));
        return;
    case ScreenForm::deviceFrame: {
        // The device frame passes in its screen's rect and outline, and the zoomed video is fitted
        // to those instead of the video rect.
        const auto screenContent = [&](QPainter& screenPainter, const QRectF& screen, const QPainterPath& outline) {
            paintZoomedVideo(screenPainter, layout, screen, outline);
        };
        deviceFrame(layout).paint(painter, screenBounds(form, layout).topLeft(), screenContent);
        return;
    }
    case ScreenForm::dualVideo:
        paintDualVideo(painter, *settings_.dualVideoSettings, layout.videoRect, videoCornerRadius(settings_));
        return;
    }
}

void ExportFrameView::paintZoomedVideo(QPainter& painter, const ExportVideoLayout& layout, const QRectF& window,
                                       const QPainterPath& outline) const {
    platform::StageTimer timer(platform::WorkStage::scaling);
    const ZoomedVideoPlacement placement =
        zoomedVideoPlacement(layout.videoRect, layout.contentRect, frame_.zoom, frame_.centerX, frame_.centerY);
    // The zoom is placed relative to the given window, then narrowed to the part of the source the
    // image shows.
    fillWithVideoImage(painter, outline, frame_.videoImage, videoImageFrame(placement.rect(window)));
}

// Maps the image's fractional region into the zoomed rect. A zoomed rect of (0, 0, 2000, 1000)
// with region (0.25, 0, 0.5, 1) gives (500, 0, 1000, 1000).
QRectF ExportFrameView::videoImageFrame(const QRectF& zoomed) const {
    const QRectF& region = frame_.videoImageRegion;
    return {zoomed.x() + region.x() * zoomed.width(), zoomed.y() + region.y() * zoomed.height(),
            region.width() * zoomed.width(), region.height() * zoomed.height()};
}

void ExportFrameView::paintAnnotations(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Antialiasing is set once for every annotation and undone by restore.
    for (const Annotation* annotation : visibleAnnotations()) paintAnnotation(painter, *annotation);
    painter.restore();
}

void renderFrame(const ExportFrameState& frame, QPainter& painter, const QRectF& target) {
    // An empty output size returns before the scale would divide by zero.
    if (frame.outputSize.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    // The frame is stretched to the target on each axis: 1920×1080 into 960×540 scales by 0.5 both
    // ways.
    painter.scale(target.width() / frame.outputSize.width(), target.height() / frame.outputSize.height());
    ExportFrameView(frame).paint(painter);
    painter.restore();
}

}  // namespace kestrova
