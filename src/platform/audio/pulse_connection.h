#pragma once

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <chrono>

namespace kestrova::platform {

// One client connection to the PulseAudio server on its own threaded main
// loop (the "audio thread" of whatever uses it). PULSE_SERVER is honoured.
class PulseConnection {
public:
    // Connects and waits until the context is ready; throws AudioException
    // (serverUnreachable) when the server refuses or does not answer in time.
    explicit PulseConnection(const char* clientName,
                             std::chrono::milliseconds timeout = std::chrono::seconds(3));
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    pa_context* context() const { return context_; }

    // Holds the main-loop lock for a scope (not on the audio thread itself).
    class Lock {
    public:
        explicit Lock(const PulseConnection& connection) : mainloop_(connection.mainloop_) {
            pa_threaded_mainloop_lock(mainloop_);
        }
        ~Lock() { pa_threaded_mainloop_unlock(mainloop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // With the lock held: waits until `operation` finishes (its callback must
    // call signal()) and releases it. False when the operation was null or cancelled.
    bool finish(pa_operation* operation) const;
    // With the lock held: waits until a connecting stream is ready or has
    // failed (its state callback must call signal()); returns its state.
    pa_stream_state_t waitForStream(pa_stream* stream) const;
    void signal() const { pa_threaded_mainloop_signal(mainloop_, 0); }
    void wait() const { pa_threaded_mainloop_wait(mainloop_); }

private:
    void close();

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
};

}  // namespace kestrova::platform
