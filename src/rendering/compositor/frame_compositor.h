#pragma once

#include "platform/media/frame.h"
#include "rendering/camera_frame_cache.h"
#include "rendering/camera_frame_reader.h"
#include "rendering/export_settings.h"
#include "rendering/layers/layer.h"
#include "rendering/layers/layer_renderer.h"

namespace kestrova::platform {
enum class StandardCursor;
}

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <optional>
#include <utility>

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
    CameraFrameReader* cameraGenerator(const std::filesystem::path& file, std::string* whyNot = nullptr) {
        return cameraFrames_.reader(file, whyNot);
    }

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

    // Refills the annotation layer for the frame at `time`: every annotation
    // shown then (a camera 0.18 s past its end, for its fade), each above the
    // ones before it in the settings' order. Lengths authored on the preview
    // are scaled by the preview scale of `videoRect`.
    void updateAnnotationLayers(double time, const QRectF& videoRect);

    // The look of the pointer at `time` (see effective_cursor_style.h).
    CursorStyle effectiveCursorStyle(double time) const;

    // Refills the cursor layer for the frame at `time`: the pointer at
    // `cursorPoint` (fractions of the frame, y down) in its effective look,
    // and the effect of `click` (its time on the frame's clock, its position
    // in fractions) during the half second after it. Lengths are the cursor
    // size factor times the preview scale of `videoRect`.
    void updateCursorLayers(std::optional<QPointF> cursorPoint, const std::optional<MouseClickEvent>& click,
                            const QRectF& videoRect, double time);

    // The white hand with its black rim for a pointer `height` pixels high,
    // made once per whole-pixel height (so 39.6 and 40.4 share one); null
    // when it cannot be made.
    QImage presentationHandImage(double height);

    // Draws the tree into a new BGRA frame of the output size (truncated to
    // whole pixels); none when the size is empty or the frame cannot be made.
    std::optional<platform::VideoFrame> renderToPixelBuffer();

private:
    void drawBackground();

    // Annotation layers (frame_compositor_annotations.cpp, arrows in
    // frame_compositor_arrows.cpp); `s` is output pixels per preview point,
    // `anchor` the annotation's position in layer points.
    QPointF layerPoint(QPointF normalised) const { return layerPoint(normalised.x(), normalised.y()); }
    void addAnnotationLayer(const Annotation& annotation, double t, double s);
    void addImageOverlay(const Annotation& annotation, QPointF anchor, double s);
    void addDrawBox(const Annotation& annotation, QPointF anchor, double t, double s);
    void addTextLayer(const Annotation& annotation, QPointF anchor, double s);
    void addLabelBox(const QString& text, double fontSize, QColor box, QColor textColor, QPointF anchor, double s,
                     const QTransform& transform);
    void addArrowLayers(const Annotation& annotation, double t, double s);
    void addPrivacyMaskLayer(const Annotation& annotation, QPointF anchor, double s);
    void addKeystrokeLayer(const Annotation& annotation, QPointF anchor, double s);
    void addCameraLayers(const Annotation& annotation, double t, double s);

    // Cursor layers (frame_compositor_cursor.cpp); (nx, ny) is the pointer in
    // fractions of the frame, z the cursor unit in output pixels.
    QPointF layerPoint(double nx, double ny) const;
    void addCursorLayers(CursorStyle style, double nx, double ny, double z, double time);
    void addSystemCursorImage(platform::StandardCursor cursor, double height, double nx, double ny);
    void addPresentationHandCursor(double height, double nx, double ny);
    void addBeaconDisc(double nx, double ny, double z, double time);
    void addLensDimming(double nx, double ny, double z);
    void addClickEffect(ClickEffect effect, QPointF centre, double q, double z);
    void addClickDisc(QPointF centre, double diameter, double alpha);
    void addClickRing(QPointF centre, double diameter, double lineWidth, double alpha);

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
    std::map<int, QImage> presentationHandImageCache_;
    // The standard pointers drawn at the heights this export uses.
    std::map<std::pair<platform::StandardCursor, double>, QImage> systemCursorImages_;
    LayerRenderer renderer_;
};

}  // namespace kestrova
