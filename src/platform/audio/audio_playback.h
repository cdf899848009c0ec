#pragma once

#include "platform/media/audio_output.h"

#include <condition_variable>
#include <memory>
#include <mutex>

typedef struct pa_stream pa_stream;

namespace kestrova::platform {

class PulseConnection;

// A playback stream of float PCM to the PulseAudio server's default sink: a
// player's sound output. Its own connection and audio thread; the calls come
// from one thread (the player's audio thread).
class AudioPlayback : public AudioOutput {
public:
    AudioPlayback();
    ~AudioPlayback() override;
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    // Throws AudioException (serverUnreachable, playbackFailed).
    void open(int sampleRate, int channels) override;
    size_t writableFrames() override;
    void waitWritable(std::chrono::milliseconds timeout) override;
    void write(const float* samples, size_t frames) override;
    double latency() override;
    void setPaused(bool paused) override;
    void flush() override;

private:
    static void streamStateChanged(pa_stream* stream, void* userdata);
    static void streamWritable(pa_stream* stream, size_t bytes, void* userdata);
    static void operationDone(pa_stream* stream, int success, void* userdata);
    void close();

    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    size_t bytesPerFrame_ = 0;
    bool paused_ = true;
    std::mutex writableMutex_;
    std::condition_variable writable_;
    bool writableSignalled_ = false;
};

}  // namespace kestrova::platform
