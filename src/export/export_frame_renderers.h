#pragma once

#include "export/parallel_frame_renderer.h"
#include "rendering/render_pipeline.h"

#include <QSizeF>

#include <memory>

namespace kestrova {

struct ExportSettings;

// The maker of the workers' renderers of a frame-drawing pipeline (every
// pipeline but passthrough).
ExportFrameRendererFactory frameRendererFactory(RenderPipeline pipeline,
                                                std::shared_ptr<const ExportSettings> settings, QSizeF outputSize);

}  // namespace kestrova
