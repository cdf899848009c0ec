#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_container.h"
#include "platform/media/timeline_audio.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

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

// Writes a new movie at destination, in `container`, holding the first video
// track of `video` and the first audio track of `recording`, both copied
// packet by packet: the sound is never decoded, so its codec, sample rate and
// channels stay as recorded. The recording's sound is cut to `spans` (their
// speeds are not applied: for spans played at speed 1) and laid back to back
// from time 0, each span where the video shows it. A cut falls on the
// nearest whole packet (about 21 ms of AAC), never moving a later span. The
// tracks are interleaved as they are written, so memory stays small
// whatever the length.
//
// Throws MediaError, also when `recording` has no sound; destination is then
// removed, and neither input is changed.
void writeMovieWithCopiedAudio(const std::filesystem::path& video, const std::filesystem::path& destination,
                               const ReadableFile& recording, const std::vector<AudioSpan>& spans,
                               MovieContainer container);

}  // namespace kestrova::platform
