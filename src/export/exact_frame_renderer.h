#pragma once

#include "export/export_frame_renderer.h"
#include "rendering/exact/morvel_frame_renderer.h"

#include <memory>

namespace kestrova {

// The exact pipeline: each frame drawn as the exact frame picture (the same
// paint code as the editor's preview), with the camera pictures of the
// visible camera overlays, then sharpened for its zoom. Drawn on the worker
// thread itself: nothing waits for the main thread.
class ExactFrameRenderer : public ExportFrameRenderer {
public:
    ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    std::shared_ptr<const ExportSettings> settings_;
    MorvelFrameRenderer host_;
};

}  // namespace kestrova
