#include "export/encoder_ready_frame_renderer.h"

namespace kestrova {

EncoderReadyFrameRenderer::EncoderReadyFrameRenderer(std::unique_ptr<ExportFrameRenderer> drawing, QSize outputSize)
    : drawing_(std::move(drawing)), converter_(outputSize.width(), outputSize.height(), platform::PixelFormat::yuv420p) {}

std::optional<platform::VideoFrame> EncoderReadyFrameRenderer::render(const ExportFramePlan& plan) {
    std::optional<platform::VideoFrame> drawn = drawing_->render(plan);
    if (!drawn) return std::nullopt;
    return converter_.convert(*drawn);
}

}  // namespace kestrova
