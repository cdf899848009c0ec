#pragma once

#include "platform/media/frame.h"

#include <xcb/xcb.h>

namespace kestrova::platform {

// The picture of `width` x `height` pixels at (x, y) of `drawable` as an
// opaque BGRA frame stamped with the monotonic clock. Throws
// CaptureStreamException(sourceUnavailable) when the server refuses it or
// answers in another pixel format than 32 bits per pixel (depth 24 or 32).
VideoFrame takeImage(xcb_connection_t* connection, xcb_drawable_t drawable, int x, int y, int width, int height);

}  // namespace kestrova::platform
