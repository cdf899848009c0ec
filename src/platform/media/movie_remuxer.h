#pragma once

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

}  // namespace kestrova::platform
