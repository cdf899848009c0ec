#pragma once

#include "project/edit_segment.h"
#include "records/mouse_track_data.h"

#include <QPointF>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace kestrova {

// A zoom level (1 shows the whole frame) and the centre of the visible window,
// normalised to 0...1 of the frame, y downward.
struct ZoomState {
    double zoom = 1;
    double centerX = 0.5;
    double centerY = 0.5;

    friend bool operator==(const ZoomState&, const ZoomState&) = default;
};

// The virtual camera: turns zoom segments and the cursor into the zoom and
// centre of one moment, easing into and out of segments, following the cursor
// with a dead zone and a damped spring and smoothing every output. Its answer
// depends on the calls before it, so each preview and each export owns one and
// calls it in playback order with source times; jumps (seeks, cuts) snap.
class ZoomMotionEngine {
public:
    ZoomState update(double time, const std::vector<EditSegment>& segments, std::optional<QPointF> cursor,
                     const MouseTrackData* mouseTrack);
    void reset();

    // Smoothed cursor speed in frame diagonals per second after taking the
    // sample (x, y) in pixels at `time`.
    double sampleCursorSpeed(double x, double y, double time, double frameWidth, double frameHeight);

    // The zoom segment that governs `time`, or none.
    static const EditSegment* activeZoomSegment(const std::vector<EditSegment>& segments, double time);
    // The segment's own zoom and centre at `time` (its keyframes when it has any).
    static ZoomState segmentZoomState(const EditSegment& segment, double time);
    // Ramp-in and ramp-out durations in seconds.
    static std::pair<double, double> rampDurations(const EditSegment& segment);
    static double easedRamp(const EditSegment& segment, double linearFraction);
    // Where the follow camera heads so that the cursor is back inside the dead zone.
    static QPointF followTarget(double currentX, double currentY, double cursorX, double cursorY, double zoom);

    double currentZoom() const { return currentZoom_; }
    double currentCenterX() const { return currentCenterX_; }
    double currentCenterY() const { return currentCenterY_; }

private:
    void runSpring(double targetX, double targetY, double dt, double zoom);

    double followCursorCenterX_ = 0.5;
    double followCursorCenterY_ = 0.5;
    double followCursorVelocityX_ = 0;
    double followCursorVelocityY_ = 0;
    std::optional<QUuid> lastFollowCursorSegmentID_;
    double currentZoom_ = 1.0;
    double currentCenterX_ = 0.5;
    double currentCenterY_ = 0.5;
    std::optional<double> lastUpdateTime_;
    std::optional<double> lastCursorSpeedSampleTime_;
    QPointF lastCursorSpeedSamplePos_{0, 0};
    double smoothedCursorSpeedNorm_ = 0;
};

}  // namespace kestrova
