/*
 * Turns one frame plan into an output frame made of the source's own pixels. It first works out
 * where the pointer and the recent click land in the output, then either hands the source to
 * makeSourcePixelOverlayFrame or, for the zoom pipeline, paints the overlays onto a QImage of the
 * source, zoomed when the plan's zoom is active and there is no dual video.
 */
#include "export/source_pixel_frame_renderer.h"

#include "export/export_frame_plan.h"
#include "export/export_output_size.h"
#include "rendering/exact/export_frame_geometry.h"
#include "export/zoomed_source_image.h"
#include "platform/media/frame_image.h"
#include "rendering/export_settings.h"

#include <QPainter>

namespace kestrova {

SourcePixelFrameRenderer::SourcePixelFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                                                   bool zoomOverlay)
    : settings_(settings), outputSize_(outputSize), zoomOverlay_(zoomOverlay), overlay_(std::move(settings)) {}

std::optional<platform::VideoFrame> SourcePixelFrameRenderer::render(const ExportFramePlan& plan) {
    const QSizeF sourceSize(plan.source.width(), plan.source.height());
    const OverlayPoints points =
        overlayPoints(*settings_, plan, videoLayout(*settings_, sourceSize, outputSize_), outputSize_);
    // Without the zoom overlay, the frame comes back as none when the source is not the output
    // size.
    if (!zoomOverlay_) return makeSourcePixelOverlayFrame(overlay_, plan.source, points, plan.sourceTime, outputSize_);

    const QImage source = platform::imageOfFrame(plan.source);
    const ZoomState& zoom = plan.zoom;
    // With dual-video settings no zoom is applied here; a zoom at or below kNoZoomLimit also keeps
    // the whole picture.
    QImage canvas = zoom.zoom > kNoZoomLimit && !settings_->dualVideoSettings
                        ? zoomedSourceImage(source, zoom.zoom, zoom.centerX, zoom.centerY)
                        : source.copy();
    // A failed crop or copy gives a null image, and the frame is skipped as none.
    if (canvas.isNull()) return std::nullopt;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    overlay_.paintOverlays(painter, points, plan.sourceTime, outputSize_);
    painter.end();
    return platform::frameOfImage(canvas);
}

}  // namespace kestrova
