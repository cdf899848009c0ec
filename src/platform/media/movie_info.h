#pragma once

#include "platform/core/bounded_file.h"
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
    // The size the pictures are shown at: the pixel size, with width and
    // height exchanged when the display matrix turns by a quarter turn (its
    // a and d entries both below 0.01 in magnitude).
    QSizeF displaySize() const;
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

// What a file may be read as: a movie of the QuickTime/MP4 family, or also
// one of the common sound files a user can pick (WAV, MP3, AIFF, FLAC, ...).
enum class MediaFileKind { movie, sound };

// Reads the description of a media file. Throws MediaError when the file
// cannot be opened or is not of the kind asked for.
MovieInfo readMovieInfo(const ReadableFile& file, MediaFileKind kind = MediaFileKind::movie);

}  // namespace kestrova::platform
