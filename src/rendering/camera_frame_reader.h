#pragma once

#include "platform/core/bounded_file.h"

#include <QImage>

#include <filesystem>
#include <memory>

namespace kestrova {

namespace platform {
class VideoFrameReader;
}

// The pictures of one camera file, upright (the file's display matrix
// applied), each the frame shown at a time within a tolerance. Successive
// times ahead of the last are read forward, decoding each frame once; a time
// before the last, or beyond the next key frame, seeks exactly. Belongs to one
// thread at a time.
class CameraFrameReader {
public:
    // Opens `file` as a local movie file only: a name such as "concat:a|b", a
    // URL, a playlist or a folder is refused. Throws platform::MediaError.
    CameraFrameReader(const platform::ReadableFile& file, double tolerance);
    ~CameraFrameReader();
    CameraFrameReader(const CameraFrameReader&) = delete;
    CameraFrameReader& operator=(const CameraFrameReader&) = delete;

    // Seconds of the camera video; infinite when the file does not say.
    double duration() const { return duration_; }

    // The picture shown at `seconds`: the last frame whose time is at most
    // `seconds` plus the tolerance (the first frame before the start, the
    // last one after the end). A null image for a movie without frames.
    // Throws platform::MediaError when reading or decoding fails.
    QImage frameAt(double seconds);

private:
    std::unique_ptr<platform::VideoFrameReader> reader_;
    double tolerance_;
    double duration_;
};

}  // namespace kestrova
