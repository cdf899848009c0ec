#pragma once

#include "export/export_frame_renderer.h"
#include "platform/media/video_converter.h"

#include <memory>

namespace kestrova {

namespace platform {
class VideoFramePool;
}

// Hands a movie's encoder its frames already in its own pixel format (planar
// YUV 4:2:0, BT.709): each worker converts the frames it drew, so the colour
// conversion runs beside the drawing instead of in the writer's one thread
// before the encoder, and the writer hands the planes on without a copy.
// The frames come from `frames` (planar YUV 4:2:0 of the output's size),
// which the workers of one export share: the frames converted and not yet
// encoded reuse a fixed set of buffers.
class EncoderReadyFrameRenderer : public ExportFrameRenderer {
public:
    EncoderReadyFrameRenderer(std::unique_ptr<ExportFrameRenderer> drawing,
                              std::shared_ptr<platform::VideoFramePool> frames);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    std::unique_ptr<ExportFrameRenderer> drawing_;
    platform::VideoConverter converter_;
};

}  // namespace kestrova
