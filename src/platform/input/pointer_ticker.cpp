#include "platform/input/pointer_ticker.h"

#include "platform/core/clock.h"
#include "platform/input/pointer_state.h"
#include "platform/input/x_input_connection.h"

#include <atomic>
#include <pthread.h>
#include <optional>
#include <thread>

namespace kestrova::platform {

struct PointerTicker::Ticker {
    std::atomic<bool> stop{false};
    // Set by the input reader on motion; the first tick always asks.
    std::atomic<bool> moved{true};
    std::thread thread;
};

PointerTicker::PointerTicker(double rate, QObject* parent) : QObject(parent), ticker_(std::make_shared<Ticker>()) {
    XInputConnection* input = XInputConnection::shared();
    const bool motionEvents = input && input->hasXInput2();
    if (motionEvents) {
        XInputConnection::Sinks sinks;
        // Sinks stay for the connection's life: this one holds the flag weakly.
        sinks.rawMotion = [weak = std::weak_ptr<Ticker>(ticker_)] {
            if (auto ticker = weak.lock()) ticker->moved.store(true, std::memory_order_relaxed);
        };
        input->addSinks(std::move(sinks));
    }
    // Connecting is not safe on two threads at once (libXau's file name is a
    // static buffer): the query connection opens here, on the creating thread.
    (void)pointerLocationInDisplaySpace();
    // The destructor joins the thread before the object goes, so it may post to it.
    ticker_->thread = std::thread([this, ticker = ticker_, rate, motionEvents] {
        const double interval = 1.0 / rate;
        const double start = monotonicSeconds();
        std::optional<QPointF> last;
        for (uint64_t tick = 1; !ticker->stop.load(); ++tick) {
            sleepUntilMonotonic(start + double(tick) * interval);
            // Ticks that passed while this one was late are skipped, not bunched up.
            tick = std::max(tick, uint64_t((monotonicSeconds() - start) / interval));
            if (ticker->stop.load()) break;
            if (motionEvents && !ticker->moved.exchange(false, std::memory_order_relaxed)) continue;
            const std::optional<QPointF> position = pointerLocationInDisplaySpace();
            if (!position || position == last) continue;
            last = position;
            QMetaObject::invokeMethod(this, [this, at = *position] { emit pointerMoved(at); }, Qt::QueuedConnection);
        }
    });
    pthread_setname_np(ticker_->thread.native_handle(), "kestrova-pointer");
}

PointerTicker::~PointerTicker() {
    ticker_->stop.store(true);
    ticker_->thread.join();
}

}  // namespace kestrova::platform
