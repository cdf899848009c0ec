#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_container.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace kestrova::platform {

struct MixedAudioSettings {
    int sampleRate = 48000;
    int channels = 2;
    int64_t bitrate = 192'000;
};

// Writes a new MP4 at destination holding the first video track of source,
// copied packet by packet (never decoded, so it stays bit for bit the same,
// with its display matrix), and one AAC track in which every audio track of
// source is decoded and mixed at equal volume (AudioMixer). Sample times keep
// the source's clock. Throws MediaError; destination is then removed, and
// source is never changed.
void writeMovieWithMixedAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const MixedAudioSettings& settings = {});

// The sound of a new movie: its next buffer (float PCM of any rate and
// channel count, timed in seconds from the movie's start), none at its end.
using AudioBufferSource = std::function<std::optional<AudioBuffer>()>;

// Writes a new movie at destination, in `container`, holding the first video
// track of `video` copied packet by packet as above (its sample description
// tag, "hvc1" for example, kept) and one AAC track encoded from `audio`. The
// two are interleaved as they are written, so memory stays small whatever the
// length. Throws MediaError (and whatever `audio` throws); destination is
// then removed, and `video` is never changed.
void writeMovieWithAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                         const AudioBufferSource& audio, MovieContainer container,
                         const MixedAudioSettings& settings = {});

}  // namespace kestrova::platform
