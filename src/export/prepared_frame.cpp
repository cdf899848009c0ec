#include "export/prepared_frame.h"

#include "export/export_frame_plan.h"
#include "export/export_output_size.h"
#include "export/zoomed_source_image.h"
#include "platform/media/frame_image.h"
#include "rendering/export_settings.h"
#include "rendering/image_scaling.h"

namespace kestrova {

PreparedFrame prepareFrame(const ExportSettings& settings, ZoomDrawing zoomDrawing, const ExportFramePlan& plan,
                           QSizeF outputSize) {
    PreparedFrame frame;
    frame.image = platform::imageOfFrame(plan.source);
    frame.sourceSize = QSizeF(plan.source.width(), plan.source.height());
    frame.placement = videoLayout(settings, frame.sourceSize, outputSize);
    frame.overlay = overlayPoints(settings, plan, frame.placement, outputSize);

    const ZoomState& zoom = plan.zoom;
    const bool zoomed = zoom.zoom > kNoZoomLimit;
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
