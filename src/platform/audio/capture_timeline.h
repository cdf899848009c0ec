#pragma once

#include <cstdint>
#include <optional>

namespace kestrova::platform {

// Tells when the samples of a capture stream were recorded, from when they
// arrive. Sound waiting to be read arrives some time after its last sample
// was recorded: at once when the audio thread runs on time, later when the
// machine is busy. So the stream started at or before every arrival minus
// the frames counted up to then, and the latest such bound (the arrival that
// came soonest) is its start: one look on time is enough, however late the
// others come.
//
// Sound that never arrived (a suspended source, lost data, a sound card whose
// clock runs slow against ours) makes arrivals lie after the running time
// and stay there. The running time then starts again from them, so the gap
// becomes silence instead of pulling the rest of the track early: at once
// for a long gap, after a while of consistently late arrivals for a short
// one (a single late look is the machine being busy).
class CaptureTimeline {
public:
    explicit CaptureTimeline(int sampleRate) : sampleRate_(sampleRate) {}

    // `frames` frames (those not taken yet) are waiting to be read at `arrival`.
    void arrive(double arrival, int64_t frames);
    // When the next `frames` frames in the stream were recorded (the first of
    // them), in order; never before the frames taken last. A hole in the
    // stream is taken like sound.
    double take(int64_t frames);

    // Arrivals this late start the running time again at once.
    static constexpr double gapLateness = 0.200;
    // Arrivals this late throughout `lateWindow` seconds do so at its end.
    static constexpr double driftLateness = 0.020;
    static constexpr double lateWindow = 1.0;

private:
    int sampleRate_;
    std::optional<double> start_;  // when frame zero was recorded
    int64_t taken_ = 0;            // frames handed on since frame zero
    double windowStart_ = 0;       // the arrival that opened the current window
    double windowBound_ = 0;       // the earliest start any arrival in it allows
    double lastTime_ = 0;          // the time handed out last
};

}  // namespace kestrova::platform
