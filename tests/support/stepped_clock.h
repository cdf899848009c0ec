#pragma once

// A monotonic clock for the media player's options that moves only when the
// test steps it, so that what playing shows is judged tick by tick rather
// than by how fast a loaded machine decodes and draws.

#include <atomic>
#include <functional>
#include <memory>

namespace kestrova::testing {

class SteppedClock {
public:
    // Its seconds, readable from any thread, also after the clock is gone.
    std::function<double()> source() const {
        return [now = now_] { return now->load(); };
    }
    void step(double seconds) { now_->store(now_->load() + seconds); }

private:
    std::shared_ptr<std::atomic<double>> now_ = std::make_shared<std::atomic<double>>(1000.0);
};

}  // namespace kestrova::testing
