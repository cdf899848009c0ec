#pragma once

#include "platform/media/frame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::platform {

// Mixes several audio tracks into one at equal volume. Each track's buffers
// are placed on a common timeline by their time (all tracks must already be
// in the mixer's rate and channel count); the mix is the sum of the tracks in
// floating point, clamped to [-1, 1], so loud passages saturate instead of
// wrapping around.
//
// takeMixed() hands out the span that every open track has covered. A track
// that lags the furthest track by more than maxLagSeconds counts as silent
// for the lagging part (samples that arrive for an already mixed time are
// dropped), so a track that stops early never holds the whole mix in memory.
class AudioMixer {
public:
    AudioMixer(int sampleRate, int channels, int trackCount, double maxLagSeconds = 10.0);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // Adds samples of one track. A gap from the track's previous samples of
    // more than a few samples is filled with silence; an overlap is cut from
    // the new buffer. Buffers of another format are refused (MediaError).
    void append(int track, const AudioBuffer& buffer);
    // The track has no more samples.
    void endTrack(int track);

    // The next mixed span, or none when no span is ready yet. Once every track
    // has ended it hands out the rest.
    std::optional<AudioBuffer> takeMixed();

private:
    struct Track {
        bool started = false;
        bool ended = false;
        int64_t start = 0;           // timeline position of pending[0]
        std::vector<float> pending;  // interleaved samples not yet mixed
    };

    int64_t frameCount(const Track& track) const { return int64_t(track.pending.size()) / channels_; }

    int sampleRate_;
    int channels_;
    int64_t maxLag_;
    std::vector<Track> tracks_;
    int64_t mixed_ = 0;  // timeline position up to which the mix was handed out
};

}  // namespace kestrova::platform
