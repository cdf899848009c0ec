#pragma once

#include "platform/media/frame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrova::platform {

// The two V4L2 pixel formats Kestrova streams: what nearly every webcam offers.
enum class CameraPixelFormat { mjpeg, yuyv };

// Turns one captured camera buffer into a BGRA frame (libavcodec for MJPEG,
// libswscale for the conversion). One decoder per stream; not thread-safe.
class CameraFrameDecoder {
public:
    // `bytesPerLine` is the row stride of YUYV buffers (ignored for MJPEG).
    CameraFrameDecoder(CameraPixelFormat format, int width, int height, int bytesPerLine);
    ~CameraFrameDecoder();
    CameraFrameDecoder(const CameraFrameDecoder&) = delete;
    CameraFrameDecoder& operator=(const CameraFrameDecoder&) = delete;

    // A new BGRA frame, or an invalid frame when the buffer is truncated or
    // corrupt, its picture too large to hold or its conversion fails (the
    // stream goes on with the next buffer).
    VideoFrame decode(const uint8_t* data, size_t size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrova::platform
