#pragma once

#include <cstdint>
#include <filesystem>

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

}  // namespace kestrova::platform
