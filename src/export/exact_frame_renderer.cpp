#include "export/exact_frame_renderer.h"

#include "export/export_frame_plan.h"
#include "export/prepared_frame.h"
#include "export/zoomed_source_image.h"
#include "platform/core/log.h"
#include "platform/media/frame_image.h"
#include "platform/media/video_converter.h"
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

// Logs a frame that could not be drawn; none to hand on.
std::nullopt_t failed(double time) {
    platform::logLine("⚠️ [MorvelFrameRenderer] Failed to render Morvel view at time " +
                      QString::number(time, 'g', QLocale::FloatingPointShortest));
    return std::nullopt;
}

}  // namespace

ExactFrameRenderer::ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                                       ZoomDrawing zoomDrawing, std::shared_ptr<ExportBackdrop> backdrop)
    : settings_(settings),
      host_(outputSize, *settings),
      zoomDrawing_(zoomDrawing),
      backdrop_(backdrop ? std::move(backdrop) : std::make_shared<ExportBackdrop>()),
      annotationLayers_(std::make_shared<AnnotationLayers>(kAnnotationLayersBudget)) {}

std::optional<platform::VideoFrame> ExactFrameRenderer::render(const ExportFramePlan& plan) {
    return draw(plan, nullptr);
}

std::optional<platform::VideoFrame> ExactFrameRenderer::renderForEncoder(const ExportFramePlan& plan,
                                                                         platform::VideoConverter& converter) {
    return draw(plan, &converter);
}

std::optional<platform::VideoFrame> ExactFrameRenderer::draw(const ExportFramePlan& plan,
                                                             platform::VideoConverter* converter) {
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
    const QSize size = host_.outputSize().toSize();
    const std::shared_ptr<const QImage> backdrop = backdrop_->picture(view, size);
    if (!backdrop) return failed(s);
    QRect drawn(QPoint(), size);  // what the frame draws, sharpens and converts
    QRect converted = drawn;
    std::shared_ptr<const platform::VideoFrame> convertedBackdrop;
    const std::optional<QRect> painted = view.paintedBounds();
    if (converter && painted && converter->width() == size.width() && converter->height() == size.height()) {
        convertedBackdrop = backdrop_->encoderPicture(view, size, state.zoom);
    }
    if (convertedBackdrop) {
        // Outside what the frame paints it is the backdrop, and so is its
        // sharpening farther than the mask reaches from it. The conversion
        // reads a pixel beyond that (its chroma takes whole pairs of pixels),
        // sharpened right when drawn the mask's reach beyond that again.
        const int reach = zoomSharpeningReach(state.zoom);
        converted = painted->adjusted(-reach, -reach, reach, reach) & converted;
        const int margin = 2 * reach + 2;
        drawn = painted->adjusted(-margin, -margin, margin, margin) & drawn;
    }
    QImage& picture = canvasWithBackdrop(view, *backdrop, drawn);
    if (picture.isNull()) return failed(s);
    state.backdropDrawn = true;
    {
        QPainter painter(&picture);
        view.paint(painter);
    }
    // The whole frame is sharpened for the zoom it draws; a zoom already
    // drawn on the source pixels was sharpened there.
    sharpenRegionForZoom(picture, state.zoom, drawn);
    const platform::VideoFrame frame = platform::frameOfImage(picture);
    if (!converter) return frame;
    if (!convertedBackdrop) return converter->convert(frame);
    return converter->convertOver(frame, {converted.top(), converted.bottom() + 1},
                                  {converted.left(), converted.right() + 1}, *convertedBackdrop);
}

QImage& ExactFrameRenderer::canvasWithBackdrop(const ExportFrameView& view, const QImage& backdrop,
                                               const QRect& area) {
    // The frame before is still held (by a queue of frames, not yet encoded):
    // this frame gets a new picture.
    if (canvas_.size() != backdrop.size() || !canvas_.isDetached()) {
        canvas_ = area == backdrop.rect() ? backdrop.copy() : QImage(backdrop.size(), backdrop.format());
        if (canvas_.isNull() || area == backdrop.rect()) return canvas_;
    }
    // What the screen paints over whatever lies beneath needs no backdrop.
    const QRect covered = view.opaqueScreenPixels() & area;
    const size_t left = 4 * size_t(area.left());
    const size_t right = 4 * size_t(area.right() + 1);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uint8_t* row = canvas_.scanLine(y);
        const uint8_t* from = backdrop.constScanLine(y);
        if (covered.isEmpty() || y < covered.top() || y > covered.bottom()) {
            std::memcpy(row + left, from + left, right - left);
            continue;
        }
        const size_t coveredLeft = 4 * size_t(covered.left());
        const size_t coveredRight = 4 * size_t(covered.right() + 1);
        std::memcpy(row + left, from + left, coveredLeft - left);
        std::memcpy(row + coveredRight, from + coveredRight, right - coveredRight);
    }
    return canvas_;
}

}  // namespace kestrova
