#pragma once

#include "platform/media/frame.h"

#include <QImage>

namespace kestrova::platform {

// A view of an opaque BGRA frame as an image that shares its pixels; the
// image keeps the frame alive. A null image for an invalid or NV12 frame.
QImage imageOfFrame(const VideoFrame& frame);

}  // namespace kestrova::platform
