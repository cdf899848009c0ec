#pragma once

namespace kestrova::platform {

// The file format of a movie: MPEG-4 or QuickTime.
enum class MovieContainer { mp4, quickTime };

// FFmpeg's muxer name of a container.
constexpr const char* muxerName(MovieContainer container) {
    return container == MovieContainer::mp4 ? "mp4" : "mov";
}

}  // namespace kestrova::platform
