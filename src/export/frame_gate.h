#pragma once

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace kestrova {

// A gate on an export's way from its drawn frames to its writer. Open, every
// frame passes at once; held from a frame on, the thread handing that frame
// to the writer waits at the gate until it is released. Tests hold an export
// under way with it, to look at what shows while it runs whatever the pace of
// the machine. Safe from any thread.
class FrameGate {
public:
    // Frames from `frame` (their index in output order) on wait.
    void hold(int64_t frame = 0);
    // Lets the waiting frame and every later one pass.
    void release();
    // The frame waiting at the gate, none while none waits.
    std::optional<int64_t> waitingFrame() const;

    // Called with each frame's index before it goes to the writer; returns
    // once the gate lets it pass.
    void pass(int64_t frame);

private:
    static constexpr int64_t kOpen = std::numeric_limits<int64_t>::max();

    mutable std::mutex mutex_;
    std::condition_variable released_;
    int64_t heldFrom_ = kOpen;
    std::optional<int64_t> waiting_;
};

}  // namespace kestrova
