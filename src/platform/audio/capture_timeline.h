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
// becomes silence instead of pulling the rest of the track early.
//
// A thread kept from running for a while looks late too, but only at first:
// the sound server hands it what piled up a little at a time, and the rest
// of the pile brings the arrivals back on time within moments. So a look
// later than gapLateness only opens a suspected gap; frames arriving
// meanwhile are held (settled() is false) and taken once it is told apart:
// closed when an arrival is back on time, confirmed as a gap when arrivals
// stay late for gapConfirmation. A smaller lateness that lasts (drift, a
// little lost sound) moves the running time once it held for a whole
// lateWindow (a single late look is the machine being busy).
class CaptureTimeline {
public:
    explicit CaptureTimeline(int sampleRate) : sampleRate_(sampleRate) {}

    // `frames` frames (all not taken yet, held ones too) are waiting at `arrival`.
    void arrive(double arrival, int64_t frames);
    // Whether frames can be taken: false while a suspected gap is open.
    bool settled() const { return !gap_; }
    // Takes a suspected gap as confirmed without waiting for more arrivals
    // (the stream ends): the frames held since it opened are placed by when
    // they arrived.
    void confirmGap();
    // When the next `frames` frames in the stream were recorded (the first of
    // them), in order; never before the frames taken last. A hole in the
    // stream is taken like sound.
    double take(int64_t frames);

    // Arrivals this late open a suspected gap, which arrivals this late
    // throughout gapConfirmation seconds confirm.
    static constexpr double gapLateness = 0.050;
    static constexpr double gapConfirmation = 0.5;
    // Arrivals this late throughout `lateWindow` seconds move the running time at its end.
    static constexpr double driftLateness = 0.020;
    static constexpr double lateWindow = 1.0;

private:
    struct Gap {
        double since;  // the arrival that opened it
        double bound;  // the earliest start any arrival since allows
    };
    void openWindow(double arrival, double bound);

    int sampleRate_;
    std::optional<double> start_;  // when frame zero was recorded
    int64_t taken_ = 0;            // frames handed on since frame zero
    std::optional<Gap> gap_;       // a suspected gap, not yet told apart
    double windowStart_ = 0;       // the arrival that opened the current window
    double windowBound_ = 0;       // the earliest start any arrival in it allows
    double lastTime_ = 0;          // the time handed out last
};

}  // namespace kestrova::platform
