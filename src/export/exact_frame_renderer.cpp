#include "export/exact_frame_renderer.h"

#include "export/export_frame_plan.h"
#include "export/prepared_frame.h"
#include "platform/core/log.h"
#include "platform/media/frame_image.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/image_scaling.h"

#include <QLocale>

#include <algorithm>

namespace kestrova {

namespace {

// A camera overlay fades out for this long after its end.
constexpr double kCameraFadeOut = 0.18;
}  // namespace

ExactFrameRenderer::ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                                       ZoomDrawing zoomDrawing)
    : settings_(settings), host_(outputSize, *settings), zoomDrawing_(zoomDrawing) {}

std::optional<platform::VideoFrame> ExactFrameRenderer::render(const ExportFramePlan& plan) {
    const double s = plan.sourceTime;
    const PreparedFrame prepared = prepareFrame(*settings_, zoomDrawing_, plan, host_.outputSize());
    ExportFrameState state;
    state.videoImage = prepared.image;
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
    if (!prepared.zoomApplied) {
        state.zoom = plan.zoom.zoom;
        state.centerX = plan.zoom.centerX;
        state.centerY = plan.zoom.centerY;
    }

    QImage picture = ExportFrameView(state).render();
    if (picture.isNull()) {
        platform::logLine("⚠️ [MorvelFrameRenderer] Failed to render Morvel view at time " +
                          QString::number(s, 'g', QLocale::FloatingPointShortest));
        return std::nullopt;
    }
    // The whole frame is sharpened for the zoom it draws; a zoom already
    // drawn on the source pixels was sharpened there.
    sharpenRegionForZoom(picture, state.zoom, picture.rect());
    return platform::frameOfImage(picture);
}

}  // namespace kestrova
