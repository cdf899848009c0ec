#pragma once

#include "platform/media/frame.h"

#include <memory>

struct AVFrame;

namespace kestrova::platform {

// Converts VideoFrames (BGRA or NV12, any size) into frames of one fixed size
// and FFmpeg pixel format for an encoder: BT.709 matrix, limited range.
// A frame of another size than the target is scaled to it (bilinear). The
// scaler is rebuilt only when the source size or format changes.
class VideoConverter {
public:
    VideoConverter(int width, int height, int avPixelFormat);
    ~VideoConverter();
    VideoConverter(const VideoConverter&) = delete;
    VideoConverter& operator=(const VideoConverter&) = delete;

    // A new AVFrame (owned by the caller, free with av_frame_free) holding the
    // converted picture; throws MediaError when the conversion cannot be made.
    AVFrame* convert(const VideoFrame& frame);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
