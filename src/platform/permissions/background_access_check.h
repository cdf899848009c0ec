#pragma once

#include <functional>
#include <memory>

namespace kestrova::platform {

// An access check too slow to repeat on the main thread every second (it asks
// a server or opens devices). The first answer is awaited; from then on each
// ask returns the latest finished answer at once and starts a fresh check on
// a worker thread, unless one is still running. The check must be safe to run
// on any thread.
class BackgroundAccessCheck {
public:
    explicit BackgroundAccessCheck(std::function<bool()> check);

    bool latest();

private:
    struct State;
    std::shared_ptr<State> state_;
    bool answered_ = false;
};

}  // namespace kestrova::platform
