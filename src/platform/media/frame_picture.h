#pragma once

#include "platform/media/frame.h"

#include <QImage>
#include <QRect>

#include <memory>

namespace kestrova::platform {

// A picture of part of a frame, and where that part lies in the frame.
struct FramePicture {
    QImage image;  // opaque BGRA (QImage::Format_RGB32)
    QRect area;    // the frame's pixels the image shows
};

// Turns a part of a BGRA frame or of a decoded planar YUV 4:2:0 one (BT.709,
// limited range) into a BGRA picture: a BGRA frame's part shares its pixels,
// a YUV frame's part alone is converted, with the very arithmetic of a
// decoded frame's whole conversion. The converters of the last few part
// sizes are kept. One thread at a time.
class FramePictureConverter {
public:
    FramePictureConverter();
    ~FramePictureConverter();
    FramePictureConverter(const FramePictureConverter&) = delete;
    FramePictureConverter& operator=(const FramePictureConverter&) = delete;

    // The pixels of `area` (cut to the frame) or a little more: a YUV frame's
    // part grows to even edges and to whole blocks of 16 pixels that keep the
    // converters few while a zoom changes its size. An empty picture for an
    // invalid frame, an area outside it or another pixel format.
    FramePicture picture(const VideoFrame& frame, QRect area);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
