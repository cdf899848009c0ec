/*
 * Places one frame's pointer and latest click as fractions of the output frame, mapping each
 * mouse-track point through the video layout and the zoom with canvasPointForSourcePoint.
 */
#include "export/overlay_points.h"

#include "export/export_frame_plan.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/export_settings.h"

namespace kestrova {

OverlayPoints overlayPoints(const ExportSettings& settings, const ExportFramePlan& plan,
                            const ExportVideoLayout& placement, QSizeF outputSize) {
    const std::optional<MouseTrackData>& track = settings.mouseTrackData;
    const QRectF& V = placement.videoRect;
    const QRectF& F = placement.contentRect;
    // Any missing input leaves both points absent; the !(x > 0) form also rejects NaN sizes.
    if (!track || !plan.pointer || !(track->frameWidth > 0 && track->frameHeight > 0) || !(V.width() > 0) ||
        !(V.height() > 0) || !(F.width() > 0) || !(F.height() > 0) || outputSize.isEmpty()) {
        return {};
    }
    const ZoomState& zoom = plan.zoom;
    const auto map = [&](QPointF trackPoint) {
        const QPointF zoomed = canvasPointForSourcePoint(trackPoint, {track->frameWidth, track->frameHeight},
                                                         placement, zoom.zoom, zoom.centerX, zoom.centerY);
        // Canvas pixels become fractions of the output frame: x 960 in a width of 1920 gives 0.5.
        return QPointF(zoomed.x() / outputSize.width(), zoomed.y() / outputSize.height());
    };

    OverlayPoints points;
    points.pointer = map(*plan.pointer);
    const double s = plan.sourceTime;
    // Walks back from the end of the click list and takes the first click found inside the window.
    for (auto click = track->clicks.rbegin(); click != track->clicks.rend(); ++click) {
        // At s = 10, clicks at 9.6 and at 10 count, while one at 9.5 or at 10.1 does not.
        if (s - 0.5 < click->timestamp && click->timestamp <= s) {
            points.recentClick = MouseClickEvent{click->timestamp, map(click->position), click->isLeftClick};
            break;
        }
    }
    return points;
}

}  // namespace kestrova
