/*
 * Advances an export's pointer and zoom state by one output frame. It reads the pointer from the
 * mouse track at the frame's time and keeps the last position found. That position is then fed to
 * the zoom engine, whose state carries over between calls.
 */
#include "export/export_frame_motion.h"

#include "rendering/export_settings.h"

#include <algorithm>

namespace kestrova {

ExportFrameMotion::ExportFrameMotion(std::shared_ptr<const ExportSettings> settings) : settings_(std::move(settings)) {}

ExportFrameMotion::Step ExportFrameMotion::advance(double sourceTime) {
    const std::optional<MouseTrackData>& track = settings_->mouseTrackData;
    if (!track) {
        lastKnownCursorPosition_.reset();
    } else {
        // The smoothing window in seconds is the smoothing setting times 0.12, held to 0…0.25; for
        // example, 1.5 gives 0.18 and 3 is capped at 0.25.
        const double window = std::clamp(settings_->cursorSmoothing * 0.12, 0.0, 0.25);
        std::optional<QPointF> position = track->smoothedPosition(sourceTime, window);
        if (!position) position = track->position(sourceTime);
        if (position) lastKnownCursorPosition_ = position;
    }
    const ZoomState zoom = zoomMotionEngine_.update(sourceTime, settings_->zoomSegments, lastKnownCursorPosition_,
                                                    track ? &*track : nullptr);
    return {lastKnownCursorPosition_, zoom};
}

}  // namespace kestrova
