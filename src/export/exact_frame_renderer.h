#pragma once

#include "export/export_backdrop.h"
#include "export/export_frame_renderer.h"
#include "export/prepared_frame.h"
#include "platform/media/frame_picture.h"
#include "rendering/exact/morvel_frame_renderer.h"

#include <memory>

namespace kestrova {

class AnnotationLayers;
class ExportFrameView;

// The exact pipeline: each frame drawn as the exact frame picture (the same
// paint code as the editor's preview), with the camera pictures of the
// visible camera overlays, then sharpened for its zoom. Drawn on the worker
// thread itself: nothing waits for the main thread. A movie's frames get the
// zoom drawn by the picture; a GIF's zoom the source pixels first (the
// picture then draws them unzoomed). What stays the same from frame to frame
// (the background and the screen's shadow) is drawn once, and each frame
// starts from a copy of it in the picture of the frame before, once that
// picture is let go (the copy leaves out what the screen then paints over
// opaque); so are the annotations that keep their look (AnnotationLayers).
// The backdrop is shared by the workers of an export. For an encoder, a
// frame that differs from the backdrop only around its screen and pointer
// is drawn, sharpened and converted only there, over the backdrop's YUV.
// The source picture is converted (when it comes as decoded) only in the
// part that the frame shows.
class ExactFrameRenderer : public ExportFrameRenderer {
public:
    // `backdrop` is shared with the export's other renderers; a renderer
    // makes one of its own without.
    ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                       ZoomDrawing zoomDrawing = ZoomDrawing::inView,
                       std::shared_ptr<ExportBackdrop> backdrop = nullptr);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;
    std::optional<platform::VideoFrame> renderForEncoder(const ExportFramePlan& plan,
                                                         platform::VideoConverter& converter) override;

private:
    // The frame drawn whole, or with a converter, converted for it.
    std::optional<platform::VideoFrame> draw(const ExportFramePlan& plan, platform::VideoConverter* converter);
    // A picture of the output size holding the backdrop of `view` (all of
    // it, `backdrop`) in `area`.
    QImage& canvasWithBackdrop(const ExportFrameView& view, const QImage& backdrop, const QRect& area);

    std::shared_ptr<const ExportSettings> settings_;
    MorvelFrameRenderer host_;
    ZoomDrawing zoomDrawing_;
    platform::FramePictureConverter pictures_;
    std::shared_ptr<ExportBackdrop> backdrop_;
    QImage canvas_;
    std::shared_ptr<AnnotationLayers> annotationLayers_;
};

}  // namespace kestrova
