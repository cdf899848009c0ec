/*
 * Plays float PCM through a PulseAudio playback stream served by the connection's own thread. open
 * builds the stream corked, aiming at about 100 ms queued; the player then loops over
 * writableFrames, write and waitWritable, which the write callback wakes through a condition
 * variable. setPaused corks or uncorks, flush drops what is queued and latency tells how far
 * behind playback is. Before open, and after a failed one, the calls that need the stream do
 * nothing or return 0.
 */
#include "platform/audio/audio_playback.h"

#include "platform/audio/audio_error.h"
#include "platform/audio/pulse_connection.h"

#include <pulse/stream.h>

namespace kestrova::platform {

namespace {
// About 100 ms queued at the server: short enough that a seek or a pause is
// heard at once, long enough that a busy machine does not starve the sink.
constexpr double kTargetSeconds = 0.1;
// The server starts playing once 20 ms are queued.
constexpr double kPrebufferSeconds = 0.02;
}  // namespace

AudioPlayback::AudioPlayback() = default;

AudioPlayback::~AudioPlayback() { close(); }

void AudioPlayback::open(int sampleRate, int channels) {
    // Opening again first ends the previous stream.
    close();
    auto connection = std::make_unique<PulseConnection>("Kestrova playback");
    PulseConnection::Lock lock(*connection);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channels)};
    pa_stream* stream = pa_stream_new(connection->context(), "Kestrova preview", &spec, nullptr);
    if (!stream) throw AudioException(AudioError::playbackFailed);
    // Float samples: 4 bytes per sample times the channel count.
    bytesPerFrame_ = sizeof(float) * size_t(channels);
    pa_stream_set_state_callback(stream, streamStateChanged, connection.get());
    pa_stream_set_write_callback(stream, streamWritable, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    // At 48000 Hz and 2 channels, 4800 frames of 8 bytes give a target of 38400 bytes.
    attributes.tlength = uint32_t(kTargetSeconds * sampleRate) * uint32_t(bytesPerFrame_);
    attributes.prebuf = uint32_t(kPrebufferSeconds * sampleRate) * uint32_t(bytesPerFrame_);
    // uint32_t(-1) leaves the request size and the unused fragment size to the server.
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    // Starting corked matches paused_ being true until setPaused(false).
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    const bool connected = pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) >= 0;
    if (!connected || connection->waitForStream(stream) != PA_STREAM_READY) {
        // Callbacks are cleared before the unref so none reaches this object; the local connection
        // is destroyed as the exception unwinds.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        throw AudioException(AudioError::playbackFailed);
    }
    stream_ = stream;
    paused_ = true;
    connection_ = std::move(connection);
}

void AudioPlayback::close() {
    if (!connection_) return;
    {
        PulseConnection::Lock lock(*connection_);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    connection_.reset();  // joins the audio thread
}

size_t AudioPlayback::writableFrames() {
    if (!connection_) return 0;
    PulseConnection::Lock lock(*connection_);
    const size_t bytes = pa_stream_writable_size(stream_);
    // size_t(-1) is an error, reported as nothing writable.
    return bytes == size_t(-1) ? 0 : bytes / bytesPerFrame_;
}

void AudioPlayback::waitWritable(std::chrono::milliseconds timeout) {
    std::unique_lock guard(writableMutex_);
    // Returns on a signal or the timeout; clearing the flag either way means the next wait needs a
    // fresh signal.
    writable_.wait_for(guard, timeout, [this] { return writableSignalled_; });
    writableSignalled_ = false;
}

void AudioPlayback::write(const float* samples, size_t frames) {
    if (!connection_ || frames == 0) return;
    PulseConnection::Lock lock(*connection_);
    // A null free callback makes the library copy the samples, so the caller may reuse them at
    // once; relative seek appends after what is queued.
    pa_stream_write(stream_, samples, frames * bytesPerFrame_, nullptr, 0, PA_SEEK_RELATIVE);
}

double AudioPlayback::latency() {
    if (!connection_) return 0;
    PulseConnection::Lock lock(*connection_);
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0) return 0;
    // A negative latency, with the flag set, is returned as a negative number of seconds.
    return negative ? -double(usec) / 1e6 : double(usec) / 1e6;
}

void AudioPlayback::setPaused(bool paused) {
    // Asking for the state it is already in sends nothing to the server.
    if (!connection_ || paused == paused_) return;
    PulseConnection::Lock lock(*connection_);
    // operationDone signals the connection once the server has done the cork.
    connection_->finish(pa_stream_cork(stream_, paused ? 1 : 0, operationDone, connection_.get()));
    paused_ = paused;
}

void AudioPlayback::flush() {
    if (!connection_) return;
    PulseConnection::Lock lock(*connection_);
    // Drops what is queued at the server, so a seek is heard at once.
    connection_->finish(pa_stream_flush(stream_, operationDone, connection_.get()));
}

void AudioPlayback::streamStateChanged(pa_stream*, void* userdata) {
    static_cast<PulseConnection*>(userdata)->signal();
}

void AudioPlayback::streamWritable(pa_stream*, size_t, void* userdata) {
    auto* self = static_cast<AudioPlayback*>(userdata);
    {
        std::lock_guard guard(self->writableMutex_);
        self->writableSignalled_ = true;
    }
    // Notifying after the lock is released so the woken waiter does not block on it.
    self->writable_.notify_one();
}

void AudioPlayback::operationDone(pa_stream*, int, void* userdata) {
    static_cast<PulseConnection*>(userdata)->signal();
}

}  // namespace kestrova::platform
