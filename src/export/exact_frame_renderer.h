#pragma once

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
// The source picture is converted (when it comes as decoded) only in the
// part that the frame shows.
class ExactFrameRenderer : public ExportFrameRenderer {
public:
    ExactFrameRenderer(std::shared_ptr<const ExportSettings> settings, QSizeF outputSize,
                       ZoomDrawing zoomDrawing = ZoomDrawing::inView);

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override;

private:
    // A picture of the output size starting as the backdrop of `view`.
    QImage& canvasWithBackdrop(const ExportFrameView& view);

    std::shared_ptr<const ExportSettings> settings_;
    MorvelFrameRenderer host_;
    ZoomDrawing zoomDrawing_;
    platform::FramePictureConverter pictures_;
    QImage backdrop_;
    bool backdropHasShadow_ = false;
    QImage canvas_;
    std::shared_ptr<AnnotationLayers> annotationLayers_;
};

}  // namespace kestrova
