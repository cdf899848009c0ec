#include "platform/media/audio_mixer.h"

#include "platform/media/media_error.h"

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {
// Rounding of buffer times to samples must not open gaps or overlaps.
constexpr int64_t kContinuityTolerance = 4;
}  // namespace

AudioMixer::AudioMixer(int sampleRate, int channels, int trackCount, double maxLagSeconds)
    : sampleRate_(sampleRate),
      channels_(channels),
      maxLag_(std::llround(maxLagSeconds * sampleRate)),
      tracks_(size_t(std::max(trackCount, 0))) {
    if (sampleRate <= 0 || channels <= 0) throw MediaError("Invalid audio mix format");
}

void AudioMixer::append(int index, const AudioBuffer& buffer) {
    if (index < 0 || index >= int(tracks_.size())) throw MediaError("No such audio mix track");
    if (buffer.sampleRate != sampleRate_ || buffer.channels != channels_) {
        throw MediaError("Audio buffer does not match the mix format");
    }
    Track& track = tracks_[size_t(index)];
    if (track.ended || buffer.frameCount() == 0) return;
    const int64_t position = std::llround(buffer.time * sampleRate_);
    int64_t trackEnd = track.started ? track.start + frameCount(track) : position;
    if (!track.started) {
        track.started = true;
        track.start = position;
    }
    int64_t skip = 0;
    if (position > trackEnd + kContinuityTolerance) {
        track.pending.insert(track.pending.end(), size_t((position - trackEnd) * channels_), 0.0f);
        trackEnd = position;
    } else if (position < trackEnd - kContinuityTolerance) {
        skip = trackEnd - position;
    }
    // What falls before the part already mixed is late and dropped (nothing
    // of the track is pending then: the mix has taken all of it).
    if (trackEnd < mixed_) {
        skip += mixed_ - trackEnd;
        track.pending.clear();
        track.start = mixed_;
    }
    const int64_t frames = int64_t(buffer.frameCount());
    if (skip >= frames) return;
    track.pending.insert(track.pending.end(), buffer.samples.begin() + skip * channels_,
                         buffer.samples.begin() + frames * channels_);
}

void AudioMixer::endTrack(int index) {
    if (index < 0 || index >= int(tracks_.size())) throw MediaError("No such audio mix track");
    tracks_[size_t(index)].ended = true;
}

std::optional<AudioBuffer> AudioMixer::takeMixed() {
    int64_t furthest = mixed_;
    bool allEnded = true;
    for (const Track& track : tracks_) {
        if (track.started) furthest = std::max(furthest, track.start + frameCount(track));
        allEnded = allEnded && track.ended;
    }
    int64_t limit = furthest;
    if (!allEnded) {
        for (const Track& track : tracks_) {
            if (track.ended) continue;
            const int64_t covered = track.started ? track.start + frameCount(track) : mixed_;
            limit = std::min(limit, std::max(covered, furthest - maxLag_));
        }
    }
    if (limit <= mixed_) return std::nullopt;

    AudioBuffer mix;
    mix.sampleRate = sampleRate_;
    mix.channels = channels_;
    mix.time = double(mixed_) / sampleRate_;
    mix.samples.assign(size_t((limit - mixed_) * channels_), 0.0f);
    for (Track& track : tracks_) {
        if (!track.started) continue;
        // pending covers [start, start + frames); the mix covers [mixed_, limit).
        const int64_t from = std::max(track.start, mixed_);
        const int64_t to = std::min(track.start + frameCount(track), limit);
        for (int64_t t = from; t < to; ++t) {
            const float* in = track.pending.data() + (t - track.start) * channels_;
            float* out = mix.samples.data() + (t - mixed_) * channels_;
            for (int c = 0; c < channels_; ++c) out[c] += in[c];
        }
        const int64_t consumed = std::clamp<int64_t>(limit - track.start, 0, frameCount(track));
        track.pending.erase(track.pending.begin(), track.pending.begin() + consumed * channels_);
        track.start += consumed;
        if (frameCount(track) == 0) track.start = std::max(track.start, limit);
    }
    for (float& sample : mix.samples) sample = std::clamp(sample, -1.0f, 1.0f);
    mixed_ = limit;
    return mix;
}

}  // namespace kestrova::platform
