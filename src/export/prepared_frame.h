#pragma once

#include "export/overlay_points.h"
#include "rendering/exact/export_frame_geometry.h"

#include <QImage>
#include <QSizeF>

namespace kestrova {

struct ExportFramePlan;
struct ExportSettings;

namespace platform {
class FramePictureConverter;
}

// Where a renderer that draws a whole canvas applies the zoom: on the source
// pixels before drawing (cropped, enlarged with a Lanczos filter and
// sharpened), or in its own drawing of the video.
enum class ZoomDrawing { onSourcePixels, inView };

// What every pipeline that draws a whole canvas starts from.
struct PreparedFrame {
    // The recording's picture as the renderer gets it: zoomed in on the source
    // pixels (zoom drawn on them, without dual video), shrunk once with a
    // Lanczos filter when the output shows it smaller, or cut to the part
    // that a zoom drawn by the view shows (and a little more).
    QImage image;
    // The part of the source picture that `image` shows, as fractions of it
    // (x, y, width, height; y down).
    QRectF imageRegion{0, 0, 1, 1};
    // The zoom already applied to `image`.
    bool zoomApplied = false;
    // The upright source picture's size, which the layout is made for.
    QSizeF sourceSize;
    ExportVideoLayout placement;
    OverlayPoints overlay;
};

// The plan's source picture (BGRA, or YUV as decoded) becomes a BGRA image
// through `pictures`, the renderer's own.
PreparedFrame prepareFrame(const ExportSettings& settings, ZoomDrawing zoomDrawing, const ExportFramePlan& plan,
                           QSizeF outputSize, platform::FramePictureConverter& pictures);

}  // namespace kestrova
