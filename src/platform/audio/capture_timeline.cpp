#include "platform/audio/capture_timeline.h"

#include <algorithm>

namespace kestrova::platform {

void CaptureTimeline::arrive(double arrival, int64_t frames) {
    // The latest the stream can have started, judging by this arrival alone.
    const double bound = arrival - double(taken_ + frames) / sampleRate_;
    if (!start_) {
        start_ = bound;
        openWindow(arrival, bound);
        return;
    }
    if (bound - *start_ > gapLateness) {
        if (!gap_) gap_ = Gap{arrival, bound};
        gap_->bound = std::min(gap_->bound, bound);
        if (arrival - gap_->since >= gapConfirmation) confirmGap();
        return;
    }
    gap_.reset();
    start_ = std::min(*start_, bound);
    windowBound_ = std::min(windowBound_, bound);
    if (arrival - windowStart_ < lateWindow) return;
    if (windowBound_ - *start_ > driftLateness) start_ = windowBound_;
    openWindow(arrival, bound);
}

void CaptureTimeline::confirmGap() {
    if (!gap_) return;
    start_ = gap_->bound;
    openWindow(gap_->since, gap_->bound);
    gap_.reset();
}

void CaptureTimeline::openWindow(double arrival, double bound) {
    windowStart_ = arrival;
    windowBound_ = bound;
}

double CaptureTimeline::take(int64_t frames) {
    // Once a sooner arrival moves the start earlier, the sound already handed
    // on stays where it was put; what follows is placed over its end.
    lastTime_ = std::max(lastTime_, start_.value_or(0) + double(taken_) / sampleRate_);
    taken_ += frames;
    return lastTime_;
}

}  // namespace kestrova::platform
