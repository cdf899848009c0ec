/*
 * Wraps another renderer so that each frame it draws is also converted by this renderer's own
 * converter, which takes its output frames from the shared pool.
 */
#include "export/encoder_ready_frame_renderer.h"

#include "platform/media/video_frame_pool.h"

namespace kestrova {

EncoderReadyFrameRenderer::EncoderReadyFrameRenderer(std::unique_ptr<ExportFrameRenderer> drawing,
                                                     std::shared_ptr<platform::VideoFramePool> frames)
    : drawing_(std::move(drawing)), converter_(std::move(frames)) {}

std::optional<platform::VideoFrame> EncoderReadyFrameRenderer::render(const ExportFramePlan& plan) {
    return drawing_->renderForEncoder(plan, converter_);
}

}  // namespace kestrova
