#pragma once

#include "platform/media/frame.h"

#include <QImage>

#include <memory>
#include <optional>

namespace kestrova::platform {

class VideoConverter;

// Makes small pictures of frames for showing them: a BGRA frame is averaged
// down (each pixel of the picture the mean of the frame's pixels it covers),
// an NV12 frame converted and scaled bilinearly. A BGRA frame at least twice
// the size asked is first halved, and the halved picture is kept: a frame
// that follows the last one in its stream and tells which rows it changed
// (VideoFrame::change) halves only those rows. Use it on one thread at a time.
class FrameScaler {
public:
    FrameScaler();
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // The whole frame at `size` (aspect ratio as the caller chose it), in
    // Format_RGB32; a null image for an invalid frame or an empty size.
    QImage scaled(const VideoFrame& frame, QSize size);

private:
    const QImage& halved(const VideoFrame& frame);

    std::unique_ptr<VideoConverter> converter_;
    QSize converterSize_;
    QImage half_;
    std::optional<FrameChange> halfHolds_;  // the frame `half_` was made of, when it told
};

}  // namespace kestrova::platform
