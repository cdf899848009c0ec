/*
 * Chooses the renderer class for a render pipeline and returns a factory that builds a new
 * renderer on each call. The settings, output size and pipeline are captured by value, so every
 * renderer the factory makes is set up the same way.
 */
#include "export/export_frame_renderers.h"

#include "export/compositor_frame_renderer.h"
#include "export/exact_frame_renderer.h"
#include "export/source_pixel_frame_renderer.h"

namespace kestrova {

ExportFrameRendererFactory frameRendererFactory(RenderPipeline pipeline,
                                                std::shared_ptr<const ExportSettings> settings, QSizeF outputSize) {
    // The exact pipeline's workers share the backdrop they draw over.
    auto backdrop = std::make_shared<ExportBackdrop>();
    return [pipeline, settings = std::move(settings), outputSize,
            backdrop = std::move(backdrop)]() -> std::unique_ptr<ExportFrameRenderer> {
        switch (pipeline) {
        case RenderPipeline::sourcePixelOverlay:
        case RenderPipeline::sourcePixelZoomOverlay:
            return std::make_unique<SourcePixelFrameRenderer>(settings, outputSize,
                                                              pipeline == RenderPipeline::sourcePixelZoomOverlay);
        case RenderPipeline::morvelExact:
            return std::make_unique<ExactFrameRenderer>(settings, outputSize, ZoomDrawing::inView, backdrop);
        case RenderPipeline::compositorFast:
        case RenderPipeline::passthrough:
            break;
        }
        // compositorFast, passthrough and any value the switch does not list all end here with a
        // compositor renderer.
        return std::make_unique<CompositorFrameRenderer>(settings, outputSize);
    };
}

}  // namespace kestrova
