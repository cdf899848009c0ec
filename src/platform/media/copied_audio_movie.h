#pragma once

#include "platform/media/movie_container.h"
#include "platform/media/timeline_audio.h"

#include <filesystem>
#include <vector>

namespace kestrova::platform {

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
                               const std::filesystem::path& recording, const std::vector<AudioSpan>& spans,
                               MovieContainer container);

}  // namespace kestrova::platform
