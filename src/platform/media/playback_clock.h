#pragma once

#include "platform/core/clock.h"

#include <functional>
#include <mutex>

namespace kestrova::platform {

// The media time of a player: it runs from an anchor at a rate on the
// monotonic clock, and stands still while paused or held (a seek under way).
// Times stay within 0 ... the end, once the end is known. Safe from any thread.
class PlaybackClock {
public:
    // Runs on `monotonic` seconds: the one monotonic clock unless a test steps
    // a clock of its own (called from any thread).
    explicit PlaybackClock(std::function<double()> monotonic = monotonicSeconds);

    // The media time now, and `seconds` of the monotonic clock from now.
    double time() const;
    double timeIn(double seconds) const;
    // The rate asked for (0 when paused), and the rate the time runs at now
    // (0 also while held).
    double rate() const;
    double runningRate() const;
    bool isHeld() const;

    void setRate(double rate);
    // Jumps to `time` and holds there until release().
    void holdAt(double time);
    void release();
    void setEnd(double end);

private:
    std::function<double()> monotonic_;
    double timeAtLocked(double monotonic) const;
    void reanchorLocked(double monotonic);

    mutable std::mutex mutex_;
    double anchorTime_ = 0;
    double anchorMonotonic_ = 0;
    double rate_ = 0;
    bool held_ = false;
    double end_ = -1;  // unknown
};

}  // namespace kestrova::platform
