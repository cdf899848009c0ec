/*
 * Computes a player's media time from an anchor pair: the media time and the monotonic time at the
 * last change, plus the elapsed monotonic time multiplied by the rate. Each change of rate or end
 * first re-anchors at the current time, so the media time stays continuous. All of this is guarded
 * by one mutex.
 */
#include "platform/media/playback_clock.h"

#include <algorithm>
#include <utility>

namespace kestrova::platform {

PlaybackClock::PlaybackClock(std::function<double()> monotonic) : monotonic_(std::move(monotonic)) {}

double PlaybackClock::time() const { return timeIn(0); }

// The offset is added to the monotonic reading before the lock is taken.
double PlaybackClock::timeIn(double seconds) const {
    const double monotonic = monotonic_() + seconds;
    std::lock_guard guard(mutex_);
    return timeAtLocked(monotonic);
}

// Anchor 10 s at monotonic 100, rate 2: at monotonic 101.5 this gives 13. The result is clamped to
// 0, and to the end when the end is known.
double PlaybackClock::timeAtLocked(double monotonic) const {
    double time = anchorTime_;
    if (!held_) time += (monotonic - anchorMonotonic_) * rate_;
    time = std::max(0.0, time);
    return end_ >= 0 ? std::min(time, end_) : time;
}

// Fixes the current time as the anchor, so a new rate or end applies only from now on.
void PlaybackClock::reanchorLocked(double monotonic) {
    anchorTime_ = timeAtLocked(monotonic);
    anchorMonotonic_ = monotonic;
}

double PlaybackClock::rate() const {
    std::lock_guard guard(mutex_);
    return rate_;
}

double PlaybackClock::runningRate() const {
    std::lock_guard guard(mutex_);
    return held_ ? 0 : rate_;
}

bool PlaybackClock::isHeld() const {
    std::lock_guard guard(mutex_);
    return held_;
}

void PlaybackClock::setRate(double rate) {
    std::lock_guard guard(mutex_);
    reanchorLocked(monotonic_());
    rate_ = rate;
}

void PlaybackClock::holdAt(double time) {
    std::lock_guard guard(mutex_);
    anchorTime_ = time;
    anchorMonotonic_ = monotonic_();
    held_ = true;
}

// anchorTime_ is left as it is, so time resumes from the held position.
void PlaybackClock::release() {
    std::lock_guard guard(mutex_);
    anchorMonotonic_ = monotonic_();
    held_ = false;
}

void PlaybackClock::setEnd(double end) {
    std::lock_guard guard(mutex_);
    reanchorLocked(monotonic_());
    end_ = end;
}

}  // namespace kestrova::platform
