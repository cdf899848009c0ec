#pragma once

#include <chrono>
#include <cstddef>

namespace kestrova::platform {

// Where a player's sound goes: a stream of interleaved float PCM to the
// sound server. The audio layer provides the real one; a player without an
// output is silent. All calls come from the player's audio thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the stream, paused. Throws when the server refuses it.
    virtual void open(int sampleRate, int channels) = 0;

    // Frames the stream takes now without waiting.
    virtual size_t writableFrames() = 0;
    // Waits until more frames may be written, at most `timeout`.
    virtual void waitWritable(std::chrono::milliseconds timeout) = 0;
    // Queues at most writableFrames() frames for playing.
    virtual void write(const float* samples, size_t frames) = 0;

    // Seconds until the last frame written so far is heard.
    virtual double latency() = 0;
    // Pausing keeps what was written; flushing drops it.
    virtual void setPaused(bool paused) = 0;
    virtual void flush() = 0;
};

}  // namespace kestrova::platform
