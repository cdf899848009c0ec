#pragma once

#include "export/overlay_points.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/render_pipeline.h"

#include <QImage>
#include <QSizeF>

namespace kestrova {

struct ExportFramePlan;
struct ExportSettings;

// What every pipeline that draws a whole canvas starts from.
struct PreparedFrame {
    // The recording's picture as the renderer gets it: zoomed in on the source
    // pixels (all but the exact pipeline, without dual video), or shrunk once
    // with a Lanczos filter when the output shows it smaller.
    QImage image;
    // The upright source picture's size, which the layout is made for.
    QSizeF sourceSize;
    ExportVideoLayout placement;
    OverlayPoints overlay;
};

PreparedFrame prepareFrame(const ExportSettings& settings, RenderPipeline pipeline, const ExportFramePlan& plan,
                           QSizeF outputSize);

}  // namespace kestrova
