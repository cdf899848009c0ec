#pragma once

#include "export/overlay_points.h"
#include "rendering/exact/export_frame_geometry.h"

#include <QImage>
#include <QSizeF>

namespace kestrova {

struct ExportFramePlan;
struct ExportSettings;

// Where a renderer that draws a whole canvas applies the zoom: on the source
// pixels before drawing (cropped, enlarged with a Lanczos filter and
// sharpened), or in its own drawing of the video.
enum class ZoomDrawing { onSourcePixels, inView };

// What every pipeline that draws a whole canvas starts from.
struct PreparedFrame {
    // The recording's picture as the renderer gets it: zoomed in on the source
    // pixels (zoom drawn on them, without dual video), or shrunk once with a
    // Lanczos filter when the output shows it smaller.
    QImage image;
    // The zoom already applied to `image`.
    bool zoomApplied = false;
    // The upright source picture's size, which the layout is made for.
    QSizeF sourceSize;
    ExportVideoLayout placement;
    OverlayPoints overlay;
};

PreparedFrame prepareFrame(const ExportSettings& settings, ZoomDrawing zoomDrawing, const ExportFramePlan& plan,
                           QSizeF outputSize);

}  // namespace kestrova
