/*
 * Opens a PulseAudio context on a threaded main loop and blocks the calling thread until the
 * context is ready, has failed or a timer fires. The constructor, waitForStream() and finish()
 * share one pattern. With the main-loop lock held, they check a state, and while it is pending
 * they call wait(), which releases the lock until a callback on the loop thread signals. close()
 * takes the lock to drop the context before it stops and frees the loop.
 */
#include "platform/audio/pulse_connection.h"

#include "platform/audio/audio_error.h"

#include <pulse/rtclock.h>
#include <pulse/timeval.h>

namespace kestrova::platform {

namespace {

// Shared between the constructor and the timer callback: the callback sets timedOut and wakes the
// waiting constructor, which checks the flag on each pass of its loop.
struct ConnectWait {
    pa_threaded_mainloop* mainloop;
    bool timedOut = false;
};

// Wakes every wait() on the loop whenever the context changes state, so the constructor's loop
// rereads the state.
void contextStateChanged(pa_context*, void* userdata) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

void connectTimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* wait = static_cast<ConnectWait*>(userdata);
    wait->timedOut = true;
    pa_threaded_mainloop_signal(wait->mainloop, 0);
}

}  // namespace

PulseConnection::PulseConnection(const char* clientName, std::chrono::milliseconds timeout) {
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) throw AudioException(AudioError::serverUnreachable);
    pa_threaded_mainloop_set_name(mainloop_, "kestrova-audio");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), clientName);
    if (!context_ || pa_threaded_mainloop_start(mainloop_) < 0) {
        if (context_) pa_context_unref(context_);
        pa_threaded_mainloop_free(mainloop_);
        throw AudioException(AudioError::serverUnreachable);
    }
    bool ready = false;
    {
        Lock lock(*this);
        pa_context_set_state_callback(context_, contextStateChanged, mainloop_);
        ConnectWait wait{mainloop_};
        // The deadline is in microseconds on the loop's clock: a 3000 ms timeout adds 3000 × 1000
        // = 3,000,000 µs to now.
        pa_time_event* timer = pa_context_rttime_new(
            context_, pa_rtclock_now() + pa_usec_t(timeout.count()) * PA_USEC_PER_MSEC, connectTimedOut, &wait);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(context_);
                if (state == PA_CONTEXT_READY) {
                    ready = true;
                    break;
                }
                if (!PA_CONTEXT_IS_GOOD(state) || wait.timedOut) break;
                // this-> is needed because the local ConnectWait named wait hides the member
                // function.
                this->wait();
            }
        }
        // The timer holds a pointer to the stack-local wait, so it is freed here, still under the
        // lock, before wait goes out of scope.
        if (timer) pa_threaded_mainloop_get_api(mainloop_)->time_free(timer);
    }
    if (!ready) {
        // C++ runs no destructor for an object whose constructor throws, so close() tears down the
        // running loop and context here.
        close();
        throw AudioException(AudioError::serverUnreachable);
    }
}

PulseConnection::~PulseConnection() { close(); }

void PulseConnection::close() {
    // mainloop_ is null after an earlier close(), which makes the destructor's call after a failed
    // or repeated close a no-op.
    if (!mainloop_) return;
    {
        Lock lock(*this);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // Stopping waits for the loop thread to end, so it happens after the lock scope has closed.
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
    mainloop_ = nullptr;
}

pa_stream_state_t PulseConnection::waitForStream(pa_stream* stream) const {
    pa_stream_state_t state;
    // Loops while the stream is unconnected or still creating; the caller must hold the lock,
    // since wait() releases it while sleeping.
    while ((state = pa_stream_get_state(stream)) == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED) {
        // Once the context has failed, a stream that is still connecting could leave wait()
        // blocked indefinitely, so the loop gives up and returns the pending state.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) break;
        wait();
    }
    return state;
}

bool PulseConnection::finish(pa_operation* operation) const {
    if (!operation) return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            // Cancelling leaves the operation in the cancelled state, so done below becomes false.
            pa_operation_cancel(operation);
            break;
        }
        wait();
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    // The reference is dropped on every path with a non-null operation, so callers hand ownership
    // of it to this method.
    pa_operation_unref(operation);
    return done;
}

}  // namespace kestrova::platform
