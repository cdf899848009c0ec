#include "platform/audio/capture_timeline.h"

#include <algorithm>

namespace kestrova::platform {

void CaptureTimeline::arrive(double arrival, int64_t frames) {
    // The latest the stream can have started, judging by this arrival alone.
    const double bound = arrival - double(taken_ + frames) / sampleRate_;
    const bool restart = !start_ || bound - *start_ > gapLateness;
    if (restart) {
        start_ = bound;
    } else {
        start_ = std::min(*start_, bound);
        windowBound_ = std::min(windowBound_, bound);
        if (arrival - windowStart_ < lateWindow) return;
        if (windowBound_ - *start_ > driftLateness) start_ = windowBound_;
    }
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
