/*
 * Records a PulseAudio source on the connection's audio thread, turns its 16-bit bytes into float
 * buffers and hands them to the handler with recording times from CaptureTimeline. streamReadable
 * first tells the timeline how much is waiting, then peeks each fragment into held_ (sound through
 * hold, holes through holdHole) and hands it on with handOnHeld only once the timeline is settled.
 * The mutex keeps start, stop, isRunning and handOnHeldSound apart, while the connection's lock
 * keeps them apart from the callbacks.
 */
#include "platform/audio/audio_capture.h"

#include "platform/audio/audio_error.h"
#include "platform/audio/pulse_connection.h"
#include "platform/core/clock.h"

#include <pulse/error.h>
#include <pulse/stream.h>

#include <cstring>

namespace kestrova::platform {

namespace {
// 2 bytes per sample times 2 channels gives 4 bytes per frame; 48000 / 50 = 960 frames, so a 20 ms
// fragment is 3840 bytes.
constexpr size_t bytesPerFrame = sizeof(int16_t) * AudioCapture::channels;
constexpr uint32_t fragmentBytes = AudioCapture::sampleRate / 50 * bytesPerFrame;  // 20 ms
}  // namespace

AudioCapture::AudioCapture(QString sourceName) : sourceName_(std::move(sourceName)) {}

AudioCapture::~AudioCapture() { stop(); }

void AudioCapture::start(BufferHandler handler) {
    std::lock_guard guard(mutex_);
    // A running capture keeps its handler; the new one is dropped.
    if (stream_) return;
    // If the connection throws, nothing of this object has changed yet.
    auto connection = std::make_unique<PulseConnection>("Kestrova capture");
    // The buffers and the timeline start over, so a restarted capture counts from frame zero
    // again.
    handler_ = std::move(handler);
    partialFrame_.clear();
    held_.clear();
    heldFrames_ = 0;
    timeline_ = CaptureTimeline(sampleRate);

    PulseConnection::Lock lock(*connection);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(sampleRate), uint8_t(channels)};
    pa_stream* stream = pa_stream_new(connection->context(), "Kestrova recording", &spec, nullptr);
    if (!stream) throw AudioException(AudioError::streamFailed);
    // The state callback wakes the connection, which waitForStream waits on; the read callback
    // needs this object.
    pa_stream_set_state_callback(stream, streamStateChanged, connection.get());
    pa_stream_set_read_callback(stream, streamReadable, this);
    pa_buffer_attr attributes{};
    // uint32_t(-1) leaves the maximum to the server, while fragsize asks for 20 ms reads.
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = fragmentBytes;
    const QByteArray source = sourceName_.toUtf8();
    // An empty name passes null, which records the server's default source.
    const int connected = pa_stream_connect_record(stream, source.isEmpty() ? nullptr : source.constData(),
                                                   &attributes, PA_STREAM_ADJUST_LATENCY);
    // A connect call that fails counts as a failed stream without waiting.
    const pa_stream_state_t state = connected >= 0 ? connection->waitForStream(stream) : PA_STREAM_FAILED;
    if (state != PA_STREAM_READY) {
        // The context's error code is read before anything else can change it, to tell a missing
        // source from a refusal.
        const bool missing = pa_context_errno(connection->context()) == PA_ERR_NOENTITY;
        // Callbacks are cleared before the unref so none reaches this object; the local connection
        // is destroyed as the exception unwinds.
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        throw AudioException(missing ? AudioError::sourceNotFound : AudioError::streamFailed);
    }
    // stream_ and connection_ are set only on success, so after a failed start every other method
    // acts as if never started.
    stream_ = stream;
    connection_ = std::move(connection);
}

void AudioCapture::stop() {
    std::lock_guard guard(mutex_);
    if (!connection_) return;
    {
        PulseConnection::Lock lock(*connection_);
        // With the callbacks gone, no handler call can start once this lock is released.
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    connection_.reset();  // joins the audio thread
    // Cleared only after the audio thread has been joined, so no callback can still be using it.
    handler_ = nullptr;
}

void AudioCapture::handOnHeldSound() {
    std::lock_guard guard(mutex_);
    if (!connection_) return;
    PulseConnection::Lock lock(*connection_);
    // Confirming first sets the start from the gap's bound, so the held frames are placed by when
    // they arrived rather than by the old running time.
    timeline_.confirmGap();
    handOnHeld();
}

bool AudioCapture::isRunning() const {
    std::lock_guard guard(mutex_);
    if (!connection_) return false;
    PulseConnection::Lock lock(*connection_);
    // A source that goes away leaves the READY state, so this turns false without stop.
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void AudioCapture::streamStateChanged(pa_stream*, void* userdata) {
    // Wakes whatever waits on the connection, such as waitForStream in start.
    static_cast<PulseConnection*>(userdata)->signal();
}

void AudioCapture::streamReadable(pa_stream* stream, size_t, void* userdata) {
    auto* self = static_cast<AudioCapture*>(userdata);
    const void* data = nullptr;
    size_t bytes = 0;
    // All that is waiting counts for when it arrived: its last sample is the
    // freshest, even when the thread wakes late and finds several fragments.
    const size_t waiting = pa_stream_readable_size(stream);
    // size_t(-1) is an error; either way nothing is read.
    if (waiting == size_t(-1) || waiting == 0) return;
    // Counts held frames plus whole frames in the split leftover and waiting bytes: 960 held, 2
    // leftover bytes and 3842 waiting give 960 + 3844 / 4 = 1921.
    self->timeline_.arrive(monotonicSeconds(),
                           self->heldFrames_ + int64_t((self->partialFrame_.size() + waiting) / bytesPerFrame));
    while (pa_stream_readable_size(stream) > 0) {
        // A failed peek or an empty fragment ends the read.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) break;
        if (data) {
            self->hold(static_cast<const uint8_t*>(data), bytes);
        } else {
            self->holdHole(int64_t(bytes / bytesPerFrame));
        }
        // Dropping only after hold has copied the bytes, since the peeked memory is the server's.
        pa_stream_drop(stream);
    }
    // While a gap is suspected the sound stays held, to be placed once the timeline can tell.
    if (self->timeline_.settled()) self->handOnHeld();
}

void AudioCapture::holdHole(int64_t frames) {
    // An empty buffer marks the hole; handOnHeld advances time past it without a handler call.
    held_.push_back({AudioBuffer{}, frames});
    heldFrames_ += frames;
}

void AudioCapture::handOnHeld() {
    for (Held& held : held_) {
        // Every entry takes its frames in order, holes and handler-less calls too, so the timeline
        // stays in step with the stream.
        const double time = timeline_.take(held.frames);
        if (held.buffer.samples.empty() || !handler_) continue;
        held.buffer.time = time;
        handler_(std::move(held.buffer));
    }
    held_.clear();
    heldFrames_ = 0;
}

void AudioCapture::hold(const uint8_t* data, size_t bytes) {
    // Fragments normally hold whole frames; keep a split frame for the next one.
    std::vector<uint8_t> joined;
    if (!partialFrame_.empty()) {
        // The split frame's leftover bytes come first, then the new fragment.
        joined = std::move(partialFrame_);
        joined.insert(joined.end(), data, data + bytes);
        data = joined.data();
        bytes = joined.size();
    }
    // 3846 bytes give 3844 whole bytes (961 frames) and 2 bytes kept for the next fragment.
    const size_t whole = bytes - bytes % bytesPerFrame;
    partialFrame_.assign(data + whole, data + bytes);
    // Only part of a frame so far: nothing is held yet.
    if (whole == 0) return;

    AudioBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.channels = channels;
    buffer.samples.resize(whole / sizeof(int16_t));
    for (size_t i = 0; i < buffer.samples.size(); ++i) {
        int16_t sample;
        // memcpy reads each sample without relying on the byte buffer's alignment.
        std::memcpy(&sample, data + i * sizeof(int16_t), sizeof sample);
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
        buffer.samples[i] = float(sample) / 32768.0f;
    }
    const auto frames = int64_t(buffer.frameCount());
    held_.push_back({std::move(buffer), frames});
    heldFrames_ += frames;
}

}  // namespace kestrova::platform
