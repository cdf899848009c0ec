#include "export/exact_frame_renderer.h"

#include "export/export_frame_plan.h"
#include "export/prepared_frame.h"
#include "export/zoomed_source_image.h"
#include "platform/core/log.h"
#include "platform/media/frame_image.h"
#include "rendering/exact/annotation_layers.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/image_scaling.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kestrova {

namespace {

// A camera overlay fades out for this long after its end.
constexpr double kCameraFadeOut = 0.18;
// The kept annotation layers of one worker: a few megabytes for a frame full
// of texts and masks.
constexpr qsizetype kAnnotationLayersBudget = qsizetype(16) << 20;
}  // namespace

ExactFrameRenderer::ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                                       ZoomDrawing zoomDrawing)
    : settings_(settings),
      host_(outputSize, *settings),
      zoomDrawing_(zoomDrawing),
      annotationLayers_(std::make_shared<AnnotationLayers>(kAnnotationLayersBudget)) {}

std::optional<platform::VideoFrame> ExactFrameRenderer::render(const ExportFramePlan& plan) {
    const double s = plan.sourceTime;
    const PreparedFrame prepared = prepareFrame(*settings_, zoomDrawing_, plan, host_.outputSize(), pictures_);
    ExportFrameState state;
    state.videoImage = prepared.image;
    state.videoImageRegion = prepared.imageRegion;
    state.sourceSize = prepared.sourceSize;
    state.secondaryVideoImage = platform::imageOfFrame(plan.secondary);
    state.outputSize = host_.outputSize();
    state.time = s;
    state.settings = settings_;
    state.cursorPosition = prepared.overlay.pointer;
    state.recentClick = prepared.overlay.recentClick;
    for (const Annotation& annotation : settings_->annotations) {
        if (annotation.type != AnnotationType::camera || s < annotation.startTime ||
            s > annotation.endTime + kCameraFadeOut) {
            continue;
        }
        const QImage camera = host_.extractCameraFrames(annotation, std::max(s, 0.0));
        if (!camera.isNull()) state.cameraFrames[annotation.id] = camera;
    }
    state.showCursorOverlay = true;
    state.annotationLayers = annotationLayers_;
    if (prepared.zoomApplied) {
        state.sourcePixelZoomWindow = zoomWindow(1, 1, plan.zoom.zoom, plan.zoom.centerX, plan.zoom.centerY);
    } else {
        state.zoom = plan.zoom.zoom;
        state.centerX = plan.zoom.centerX;
        state.centerY = plan.zoom.centerY;
    }

    const ExportFrameView view(state);
    QImage& picture = canvasWithBackdrop(view);
    if (picture.isNull()) {
        platform::logLine("⚠️ [MorvelFrameRenderer] Failed to render Morvel view at time " +
                          QString::number(s, 'g', QLocale::FloatingPointShortest));
        return std::nullopt;
    }
    state.backdropDrawn = true;
    {
        QPainter painter(&picture);
        view.paint(painter);
    }
    // The whole frame is sharpened for the zoom it draws; a zoom already
    // drawn on the source pixels was sharpened there.
    sharpenRegionForZoom(picture, state.zoom, picture.rect());
    return platform::frameOfImage(picture);
}

QImage& ExactFrameRenderer::canvasWithBackdrop(const ExportFrameView& view) {
    const QSize size = host_.outputSize().toSize();
    const bool withShadow = view.backdropHasShadow();
    if (backdrop_.size() != size || backdropHasShadow_ != withShadow) {
        backdrop_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        backdropHasShadow_ = withShadow;
        if (backdrop_.isNull()) {
            canvas_ = {};
            return canvas_;
        }
        backdrop_.fill(Qt::black);
        QPainter painter(&backdrop_);
        painter.setClipRect(QRect(QPoint(), size));
        view.paintBackdrop(painter);
    }
    // The frame before is still held (by a queue of frames, not yet encoded):
    // this frame gets a new picture.
    if (canvas_.size() != size || !canvas_.isDetached()) {
        canvas_ = backdrop_.copy();
        return canvas_;
    }
    // What the screen paints over whatever lies beneath needs no backdrop.
    const QRect covered = view.opaqueScreenPixels() & canvas_.rect();
    const size_t rowBytes = size_t(canvas_.bytesPerLine());
    for (int y = 0; y < size.height(); ++y) {
        uint8_t* row = canvas_.scanLine(y);
        const uint8_t* from = backdrop_.constScanLine(y);
        if (y < covered.top() || y > covered.bottom()) {
            std::memcpy(row, from, rowBytes);
            continue;
        }
        const size_t left = 4 * size_t(covered.left());
        const size_t right = 4 * size_t(covered.right() + 1);
        std::memcpy(row, from, left);
        std::memcpy(row + right, from + right, rowBytes - right);
    }
    return canvas_;
}

}  // namespace kestrova
