#pragma once

#include "platform/media/video_transform.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova::platform {

struct VideoTrackInfo {
    int streamIndex = -1;
    QString codec;              // FFmpeg's codec name: "h264", "hevc", ...
    int codedWidth = 0;         // encoded dimensions in pixels (0 when unknown)
    int codedHeight = 0;
    QSizeF naturalSize;         // coded size with the pixel aspect ratio applied
    VideoTransform transform;   // display matrix; identity when the track has none
    double frameRate = 0;       // average frames per second, 0 when unknown
    int64_t frameCount = 0;     // frames the container declares, 0 when unknown
    double duration = 0;        // seconds, 0 when unknown

    // The encoded dimensions when both are positive, else the natural size.
    QSizeF pixelSize() const;
};

struct AudioTrackInfo {
    int streamIndex = -1;
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;
};

struct MovieInfo {
    double duration = 0;                       // seconds of the whole movie
    std::vector<VideoTrackInfo> videoTracks;   // in file order
    std::vector<AudioTrackInfo> audioTracks;   // in file order
};

// Reads the description of a movie file. Throws MediaError when the file
// cannot be opened or is not a movie.
MovieInfo readMovieInfo(const std::filesystem::path& path);

}  // namespace kestrova::platform
