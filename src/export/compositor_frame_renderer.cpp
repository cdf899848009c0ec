/*
 * Draws an export frame by preparing the source picture, then updating a FrameCompositor's video,
 * annotation and cursor layers for the plan's source time before rendering them into a pixel
 * buffer.
 */
#include "export/compositor_frame_renderer.h"

#include "export/export_frame_plan.h"
#include "export/prepared_frame.h"

namespace kestrova {

// settings_ keeps the settings alive for the compositor, which was built from them.
CompositorFrameRenderer::CompositorFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize)
    : settings_(settings), compositor_(outputSize, *settings) {}

std::optional<platform::VideoFrame> CompositorFrameRenderer::render(const ExportFramePlan& plan) {
    // Zoom is applied on the source pixels, so the compositor places an already zoomed image.
    const PreparedFrame frame =
        prepareFrame(*settings_, ZoomDrawing::onSourcePixels, plan, compositor_.outputSize(), pictures_);
    const QRectF videoRect = compositor_.videoFrameRect(QSizeF(frame.image.size()));
    compositor_.updateVideoLayer(frame.image, videoRect);
    // The secondary video layer is hidden on every frame, so it never shows in this pipeline.
    compositor_.secondaryVideoLayer().hidden = true;
    compositor_.updateAnnotationLayers(plan.sourceTime, videoRect);
    compositor_.updateCursorLayers(frame.overlay.pointer, frame.overlay.recentClick, videoRect, plan.sourceTime);
    return compositor_.renderToPixelBuffer();
}

}  // namespace kestrova
