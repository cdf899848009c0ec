#pragma once

#include "platform/media/frame.h"
#include "rendering/camera_frame_cache.h"
#include "rendering/camera_frame_reader.h"
#include "rendering/export_settings.h"
#include "rendering/layers/layer.h"
#include "rendering/layers/layer_renderer.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrova {

// The renderer of the fast export pipeline: each output frame is a small
// layer tree (background, the padded and rounded video with its shadow,
// annotation and cursor layers) drawn into a new BGRA frame.
//
// Layer geometry is in output pixels with the origin at the frame's
// bottom-left corner, y up: a normalised editor point (nx, ny), y down,
// lies at (nx × W, (1 − ny) × H).
//
// Per frame the exporter calls, in order: videoFrameRect, updateVideoLayer,
// (hides secondaryVideoLayer), the annotation and cursor updates, and
// renderToPixelBuffer. One compositor belongs to one thread at a time; an
// export that renders frames in parallel gives each worker its own.
class FrameCompositor {
public:
    // The background is drawn here, once.
    FrameCompositor(QSizeF outputSize, ExportSettings settings);
    ~FrameCompositor();
    FrameCompositor(const FrameCompositor&) = delete;
    FrameCompositor& operator=(const FrameCompositor&) = delete;

    QSizeF outputSize() const { return outputSize_; }
    const ExportSettings& settings() const { return settings_; }

    // The tree, back to front under the root: background, video, secondary
    // video, annotations, cursor.
    Layer& rootLayer() { return root_; }
    Layer& backgroundLayer() { return *backgroundLayer_; }
    Layer& videoLayer() { return *videoLayer_; }
    Layer& secondaryVideoLayer() { return *secondaryVideoLayer_; }
    Layer& annotationLayer() { return *annotationLayer_; }
    Layer& cursorLayer() { return *cursorLayer_; }

    // The reader of a camera overlay's file, made once per file and kept for
    // the compositor's life (tolerance 1/60 s); null when the file cannot be
    // read.
    CameraFrameReader* cameraGenerator(const std::filesystem::path& file) { return cameraFrames_.reader(file); }

    // Where a source picture of `sourceSize` goes: the whole frame when the
    // source resolution is kept, else fitted (or, with the canvas crop,
    // filling) into the padded box, centred.
    QRectF videoFrameRect(QSizeF sourceSize) const;

    // Output pixels per point of the editor's preview (1440 × 900 when its
    // size is not known), for the video placed at `videoRect`. Callers clamp
    // it to at least 0.1 before use.
    double previewToOutputScale(const QRectF& videoRect) const;

    // Shows `image` at `rect`, rounded by the corner radius and casting the
    // shadow when asked. A null image keeps the previous picture and place.
    void updateVideoLayer(const QImage& image, const QRectF& rect);

    // Draws the tree into a new BGRA frame of the output size (truncated to
    // whole pixels); none when the size is empty or the frame cannot be made.
    std::optional<platform::VideoFrame> renderToPixelBuffer();

private:
    void drawBackground();

    QSizeF outputSize_;
    ExportSettings settings_;
    Layer root_;
    Layer* backgroundLayer_;
    Layer* videoLayer_;
    Layer* secondaryVideoLayer_;
    Layer* annotationLayer_;
    Layer* cursorLayer_;
    bool backgroundIsOpaque_ = false;
    CameraFrameCache cameraFrames_;
    LayerRenderer renderer_;
};

}  // namespace kestrova
