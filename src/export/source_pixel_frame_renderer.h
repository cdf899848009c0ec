#pragma once

#include "export/export_frame_renderer.h"
#include "export/source_pixel_overlay.h"

#include <QSizeF>

#include <memory>

namespace kestrova {

// The two source-pixel pipelines: the recording's own pixels (or, with zoom,
// a zoomed crop of them enlarged back to full size) with only the cursor and
// the click effect drawn on them. The source is the output size.
class SourcePixelFrameRenderer : public ExportFrameRenderer {
public:
    SourcePixelFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize, bool zoomOverlay);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    std::shared_ptr<const ExportSettings> settings_;
    QSizeF outputSize_;
    bool zoomOverlay_;
    SourcePixelOverlayPainter overlay_;
};

}  // namespace kestrova
