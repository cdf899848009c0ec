/*
 * Runs an expensive yes/no check synchronously the first time. Each later call returns the stored
 * answer at once while a pool thread refreshes it. The object and the pool task share State, and
 * `running` lets only one refresh be in flight.
 */
#include "platform/permissions/background_access_check.h"

#include <QThreadPool>

#include <atomic>

namespace kestrova::platform {

struct BackgroundAccessCheck::State {
    std::function<bool()> check;
    std::atomic<bool> answer{false};
    std::atomic<bool> running{false};
};

BackgroundAccessCheck::BackgroundAccessCheck(std::function<bool()> check) : state_(std::make_shared<State>()) {
    state_->check = std::move(check);
}

bool BackgroundAccessCheck::latest() {
    if (!answered_) {
        answered_ = true;
        state_->answer = state_->check();
        return state_->answer;
    }
    // exchange claims the flag atomically, so a call made while a refresh runs starts nothing new.
    if (!state_->running.exchange(true)) {
        // The worker keeps the state alive, so the check may outlive this object.
        QThreadPool::globalInstance()->start([state = state_] {
            state->answer = state->check();
            state->running = false;
        });
    }
    return state_->answer;
}

}  // namespace kestrova::platform
