#pragma once

#include "export/export_frame_renderer.h"
#include "platform/media/frame_picture.h"
#include "rendering/compositor/frame_compositor.h"

#include <memory>

namespace kestrova {

// The fast pipeline: each frame drawn through a layer compositor of its own.
class CompositorFrameRenderer : public ExportFrameRenderer {
public:
    CompositorFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    std::shared_ptr<const ExportSettings> settings_;
    FrameCompositor compositor_;
    platform::FramePictureConverter pictures_;
};

}  // namespace kestrova
