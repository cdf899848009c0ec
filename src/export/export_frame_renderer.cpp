/*
 * Gives every renderer its default encoder path: draw the plan, then convert the whole frame with
 * the worker's converter; a frame that cannot be drawn stays none and is never converted.
 */
#include "export/export_frame_renderer.h"

#include "platform/media/video_converter.h"

namespace kestrova {

std::optional<platform::VideoFrame> ExportFrameRenderer::renderForEncoder(const ExportFramePlan& plan,
                                                                          platform::VideoConverter& converter) {
    std::optional<platform::VideoFrame> drawn = render(plan);
    if (!drawn) return std::nullopt;
    return converter.convert(*drawn);
}

}  // namespace kestrova
