#pragma once

#include "platform/media/audio_output.h"
#include "platform/media/frame.h"
#include "platform/media/movie_info.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kestrova::platform {

class AudioReader;
class PlaybackClock;

// The sound of a player: decodes a file's audio track on its own thread and
// writes it to an audio output in step with the player's clock. Before each
// decoded buffer it compares the buffer's time with the clock's time at the
// moment the buffer will be heard; it fills an early start with silence,
// cuts a late one, and reads from the clock's time after a jump. It plays
// only while the clock runs at rate 1 and the sound is not muted; otherwise
// the output pauses.
class PlayerAudioFeed {
public:
    struct Events {
        std::function<void(uint64_t generation)> seekDone;
        std::function<void(const std::string& message)> failed;
    };

    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    PlayerAudioFeed(ReadableFile file, MediaFileKind kind, const PlaybackClock& clock,
                    std::unique_ptr<AudioOutput> output, Events events);
    ~PlayerAudioFeed();
    PlayerAudioFeed(const PlayerAudioFeed&) = delete;
    PlayerAudioFeed& operator=(const PlayerAudioFeed&) = delete;

    void seek(uint64_t generation, double time);
    void setMuted(bool muted);
    // 0 ... 1, applied to the samples.
    void setVolume(double volume);
    // The clock's rate changed, or it was held or released.
    void wake();

private:
    void run();
    // Reading or decoding failed: the feed goes silent and says why.
    void fail(const std::string& message);
    bool canPlayLocked() const;
    // One step of writing while playing: part of a buffer, or silence before it.
    void writeStep(float volume);
    void resumeOutput();
    void writeScaled(const float* samples, size_t frames, float volume);

    const ReadableFile file_;
    const MediaFileKind kind_;
    const PlaybackClock& clock_;
    const std::unique_ptr<AudioOutput> output_;
    const Events events_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool usable_ = false;    // reader and output are open
    bool ended_ = false;
    bool muted_ = false;
    double volume_ = 1;
    std::optional<std::pair<uint64_t, double>> seekRequest_;

    // Audio thread only.
    std::unique_ptr<AudioReader> reader_;
    std::optional<AudioBuffer> pending_;  // decoded, not yet written
    size_t pendingOffset_ = 0;            // frames of pending_ already written or cut
    bool paused_ = true;                  // the output is paused
    std::vector<float> scratch_;
    std::thread thread_;
};

}  // namespace kestrova::platform
