#pragma once

#include "platform/core/bounded_file.h"
#include "platform/media/frame.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova::platform {

// One kept span of a recording on an edited timeline, played at a speed.
struct AudioSpan {
    double sourceStart = 0;  // seconds of the recording
    double sourceEnd = 0;
    double speed = 1;
};

// A sound laid under a whole timeline from its start.
struct BackgroundSound {
    ReadableFile file;  // a movie or one of the common sound files
    double volume = 1;           // 0 ... 1
    bool loop = true;            // repeat it to the end; else it plays once
};

struct TimelineAudioSettings {
    // The recording whose first audio track is laid along `spans`; none for
    // no recording audio.
    std::optional<ReadableFile> recording;
    std::vector<AudioSpan> spans;
    std::optional<BackgroundSound> backgroundSound;
    double length = 0;  // seconds of the timeline
    int sampleRate = 48000;
    int channels = 2;
};

// The audio of an edited timeline, `length` seconds of it, handed out in
// consecutive buffers from time 0 so that memory stays small whatever the
// length.
//
// The recording's audio: span after span, each cut from the recording to the
// sample, played at its speed with the pitch kept (AudioTempo), starting at
// the output time at which the video shows the span (the sum of the earlier
// spans' lengths divided by their speeds, speeds below 0.1 counting as 0.1)
// and lasting exactly until the next span starts there, so that the sound
// never drifts from the picture. A span played within 0.001 of speed 1 is
// copied unscaled (cut or padded by at most a thousandth of its length); an
// empty span is skipped. Where the recording has no sound, there is silence.
//
// The background sound at its volume: looped back to back from the start,
// its last repetition cut at the end, or played once.
//
// Both are summed and clamped to [-1, 1] (AudioMixer): never normalised.
class TimelineAudio {
public:
    // Opens the files; throws MediaError when one cannot be read or holds no
    // sound.
    explicit TimelineAudio(const TimelineAudioSettings& settings);
    ~TimelineAudio();
    TimelineAudio(const TimelineAudio&) = delete;
    TimelineAudio& operator=(const TimelineAudio&) = delete;

    int sampleRate() const;
    int channels() const;

    // The next buffer of the timeline; none after its end. Throws MediaError.
    std::optional<AudioBuffer> next();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
