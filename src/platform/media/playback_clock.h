#pragma once

#include <mutex>

namespace kestrova::platform {

// The media time of a player: it runs from an anchor at a rate on the
// monotonic clock, and stands still while paused or held (a seek under way).
// Times stay within 0 ... the end, once the end is known. Safe from any thread.
class PlaybackClock {
public:
    // The media time now, and at a given monotonic time.
    double time() const;
    double timeAt(double monotonic) const;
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
