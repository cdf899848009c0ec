#include "export/prepared_frame.h"

#include "export/export_frame_plan.h"
#include "export/export_output_size.h"
#include "export/zoomed_source_image.h"
#include "platform/media/frame_picture.h"
#include "rendering/export_settings.h"
#include "rendering/image_scaling.h"

#include <cmath>

namespace kestrova {

namespace {

// Source pixels past the shown part that a smoothly enlarged picture still
// reads at its edge.
constexpr int kSampledBeyond = 2;

// The source pixels that `layout`'s window shows of a picture of
// `sourceSize` zoomed in the view by `zoom`, with the pixels around them
// that smoothing reads; the whole picture when the window shows no part.
QRect shownSourcePixels(const ExportVideoLayout& layout, QSizeF sourceSize, const ZoomState& zoom) {
    const QRect whole(QPoint(), sourceSize.toSize());
    const QRectF zoomed = zoomedVideoPlacement(layout.videoRect, layout.contentRect, zoom.zoom, zoom.centerX,
                                               zoom.centerY)
                              .rect(layout.videoRect);
    const QRectF visible = zoomed & layout.videoRect;
    if (visible.isEmpty() || zoomed.isEmpty()) return whole;
    const double sx = sourceSize.width() / zoomed.width();
    const double sy = sourceSize.height() / zoomed.height();
    const QRect shown(QPoint(int(std::floor((visible.left() - zoomed.left()) * sx)),
                             int(std::floor((visible.top() - zoomed.top()) * sy))),
                      QPoint(int(std::ceil((visible.right() - zoomed.left()) * sx)) - 1,
                             int(std::ceil((visible.bottom() - zoomed.top()) * sy)) - 1));
    return shown.adjusted(-kSampledBeyond, -kSampledBeyond, kSampledBeyond, kSampledBeyond) & whole;
}

}  // namespace

PreparedFrame prepareFrame(const ExportSettings& settings, ZoomDrawing zoomDrawing, const ExportFramePlan& plan,
                           QSizeF outputSize, platform::FramePictureConverter& pictures) {
    PreparedFrame frame;
    frame.sourceSize = QSizeF(plan.source.width(), plan.source.height());
    frame.placement = videoLayout(settings, frame.sourceSize, outputSize);
    frame.overlay = overlayPoints(settings, plan, frame.placement, outputSize);

    const ZoomState& zoom = plan.zoom;
    const bool zoomed = zoom.zoom > kNoZoomLimit;
    // A zoom the view draws in the plain window shows a part of the picture:
    // only that part is made.
    const bool partShown = zoomed && zoomDrawing == ZoomDrawing::inView && !settings.dualVideoSettings &&
                           settings.deviceFrameType == DeviceFrameType::none;
    const QRect whole(QPoint(), frame.sourceSize.toSize());
    const platform::FramePicture picture = pictures.picture(
        plan.source, partShown ? shownSourcePixels(frame.placement, frame.sourceSize, zoom) : whole);
    frame.image = picture.image;
    if (picture.area != whole && !picture.image.isNull()) {
        frame.imageRegion = QRectF(picture.area.x() / frame.sourceSize.width(),
                                   picture.area.y() / frame.sourceSize.height(),
                                   picture.area.width() / frame.sourceSize.width(),
                                   picture.area.height() / frame.sourceSize.height());
    }
    if (zoomed && !settings.dualVideoSettings && zoomDrawing == ZoomDrawing::onSourcePixels) {
        frame.image = zoomedSourceImage(frame.image, zoom.zoom, zoom.centerX, zoom.centerY);
        frame.zoomApplied = true;
    } else if (!zoomed && !settings.preserveSourceResolution) {
        const QSizeF shown = frame.placement.contentRect.size();
        if (shown.width() > 1 && shown.height() > 1 &&
            (shown.width() < frame.sourceSize.width() - 0.5 || shown.height() < frame.sourceSize.height() - 0.5)) {
            frame.image = lanczosZoomedSourceImage(frame.image, shown.width(), shown.height());
        }
    }
    return frame;
}

}  // namespace kestrova
