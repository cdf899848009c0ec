#include "platform/input/pointer_ticker.h"

#include "platform/core/clock.h"
#include "platform/input/pointer_state.h"
#include "platform/input/x_input_connection.h"

#include <pthread.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova::platform {

struct PointerTicker::Ticker {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;   // guarded by mutex
    bool moved = true;   // guarded by mutex; set by the input reader on motion, and the first look always asks
    std::thread thread;

    void noteMotion() {
        {
            std::lock_guard lock(mutex);
            moved = true;
        }
        wake.notify_one();
    }
    // Sleeps until the pointer has moved since the last call; false once stopping.
    bool awaitMotion() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || moved; });
        moved = false;
        return !stop;
    }
    bool stopping() {
        std::lock_guard lock(mutex);
        return stop;
    }
    void requestStop() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
    }
};

PointerTicker::PointerTicker(double rate, QObject* parent) : QObject(parent), ticker_(std::make_shared<Ticker>()) {
    XInputConnection* input = XInputConnection::shared();
    const bool motionEvents = input && input->hasXInput2();
    if (motionEvents) {
        XInputConnection::Sinks sinks;
        // Sinks stay for the connection's life: this one holds the ticker weakly.
        sinks.rawMotion = [weak = std::weak_ptr<Ticker>(ticker_)] {
            if (auto ticker = weak.lock()) ticker->noteMotion();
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
        while (!motionEvents || ticker->awaitMotion()) {
            // The next tick: ticks that passed while this one was late are
            // skipped, not bunched up.
            sleepUntilMonotonic(start + std::ceil((monotonicSeconds() - start) / interval) * interval);
            if (ticker->stopping()) break;
            const std::optional<QPointF> position = pointerLocationInDisplaySpace();
            if (!position || position == last) continue;
            last = position;
            QMetaObject::invokeMethod(this, [this, at = *position] { emit pointerMoved(at); }, Qt::QueuedConnection);
        }
    });
    pthread_setname_np(ticker_->thread.native_handle(), "kestrova-pointer");
}

PointerTicker::~PointerTicker() {
    ticker_->requestStop();
    ticker_->thread.join();
}

}  // namespace kestrova::platform
