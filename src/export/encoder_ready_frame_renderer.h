#pragma once

#include "export/export_frame_renderer.h"
#include "platform/media/video_converter.h"

#include <QSize>

#include <memory>

namespace kestrova {

// Hands a movie's encoder its frames already in its own pixel format (planar
// YUV 4:2:0, BT.709): each worker converts the frames it drew, so the colour
// conversion runs beside the drawing instead of in the writer's one thread
// before the encoder, and the writer hands the planes on without a copy.
class EncoderReadyFrameRenderer : public ExportFrameRenderer {
public:
    EncoderReadyFrameRenderer(std::unique_ptr<ExportFrameRenderer> drawing, QSize outputSize);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    std::unique_ptr<ExportFrameRenderer> drawing_;
    platform::VideoConverter converter_;
};

}  // namespace kestrova
