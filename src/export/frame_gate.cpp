/*
 * One mutex guards both the held-from index and the waiting frame, and release wakes every thread
 * waiting at the gate.
 */
#include "export/frame_gate.h"

namespace kestrova {

void FrameGate::hold(int64_t frame) {
    std::lock_guard lock(mutex_);
    heldFrom_ = frame;
}

void FrameGate::release() {
    {
        std::lock_guard lock(mutex_);
        heldFrom_ = kOpen;
    }
    released_.notify_all();
}

std::optional<int64_t> FrameGate::waitingFrame() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

void FrameGate::pass(int64_t frame) {
    std::unique_lock lock(mutex_);
    // An open gate is the int64 maximum, so every index is below it and passes without being
    // recorded as waiting.
    if (frame < heldFrom_) return;
    waiting_ = frame;
    released_.wait(lock, [&] { return frame < heldFrom_; });
    waiting_.reset();
}

}  // namespace kestrova
