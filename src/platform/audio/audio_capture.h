#pragma once

#include "platform/audio/capture_timeline.h"
#include "platform/media/frame.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct pa_stream pa_stream;

namespace kestrova::platform {

class PulseConnection;

// Records one PulseAudio source as 48 kHz, 2-channel, 16-bit PCM and hands it
// on as float AudioBuffers stamped with monotonicSeconds() (when the first
// sample was recorded, told from when the sound arrives: CaptureTimeline).
// While the timeline cannot yet tell a gap in the sound from a thread that
// was kept waiting, the sound is held and handed on once it can (within half
// a second); a recording that ends meanwhile takes it with
// handOnHeldSound(). The same class records a
// microphone or system audio: give it the source's name, or
// defaultSinkMonitorName() for what the speakers play.
class AudioCapture {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    // Runs on the capture's own audio thread, one call per fragment (~20 ms).
    using BufferHandler = std::function<void(AudioBuffer)>;

    // An empty name records the server's default source.
    explicit AudioCapture(QString sourceName = {});
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Connects and waits until the stream records; throws AudioException.
    // Does nothing when already running.
    void start(BufferHandler handler);
    // Ends the stream and its thread; no handler call follows. Idempotent.
    void stop();
    // Hands on at once, on the calling thread, the sound held while a
    // suspected gap is told apart, placed by when it arrived: for a recording
    // that ends and cannot wait for it.
    void handOnHeldSound();
    // False before start, after stop, and once the source has gone away.
    bool isRunning() const;
    const QString& sourceName() const { return sourceName_; }

private:
    static void streamStateChanged(pa_stream* stream, void* userdata);
    static void streamReadable(pa_stream* stream, size_t bytes, void* userdata);
    void hold(const uint8_t* data, size_t bytes);
    void holdHole(int64_t frames);
    void handOnHeld();

    // Sound read from the stream, not yet timed; a hole has no samples.
    struct Held {
        AudioBuffer buffer;
        int64_t frames = 0;
    };

    QString sourceName_;
    BufferHandler handler_;
    mutable std::mutex mutex_;  // guards connection_ and stream_ against start/stop from two threads
    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    std::vector<uint8_t> partialFrame_;
    std::vector<Held> held_;
    int64_t heldFrames_ = 0;
    CaptureTimeline timeline_{sampleRate};
};

}  // namespace kestrova::platform
