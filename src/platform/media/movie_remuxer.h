#pragma once

#include "platform/core/bounded_file.h"
#include "platform/media/movie_container.h"

#include <filesystem>

namespace kestrova::platform {

// Copies every stream of a movie (without re-encoding) into a plain MP4 at
// destination: the fragmented movie a crash-safe writer leaves becomes an
// ordinary MP4 with one index. Stream side data (the display matrix) is kept.
// A packet whose duration the source does not give takes the spacing of the
// track's packets before it; a video track with a single frame lasts one
// frame at nominalFrameRate. With fastStart the index is moved to the front
// (a second pass over the file). Throws MediaError.
void remuxToMp4(const std::filesystem::path& source, const std::filesystem::path& destination,
                int nominalFrameRate, bool fastStart = false);

// Copies the span from `start` to `end` seconds of a movie's video and audio
// tracks into a new movie at destination, packets unchanged (nothing is
// decoded or encoded). Video is copied from the key frame at or before
// `start`; the lead-in before `start`, of video and audio alike, is hidden by
// the tracks' edit lists, so playback begins at `start` exactly and the copy
// lasts end - start. A packet shown at `end` or later is left out. Throws
// MediaError; a failed copy may leave a partial file at destination.
void copyMovieSpan(const ReadableFile& source, const std::filesystem::path& destination, double start, double end,
                   MovieContainer container);

}  // namespace kestrova::platform
