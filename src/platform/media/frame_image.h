#pragma once

#include "platform/media/frame.h"

#include <QImage>

namespace kestrova::platform {

// A view of an opaque BGRA frame as an image that shares its pixels; the
// image keeps the frame alive. A null image for an invalid or NV12 frame.
QImage imageOfFrame(const VideoFrame& frame);

// A finished picture as a BGRA frame for a writer. An image in Format_RGB32
// or Format_ARGB32_Premultiplied (B G R A bytes in memory) is shared, not
// copied, and kept alive by the frame: treat the frame as read-only. Other
// formats are converted to premultiplied ARGB first. An invalid frame for a
// null image.
VideoFrame frameOfImage(const QImage& image);

}  // namespace kestrova::platform
