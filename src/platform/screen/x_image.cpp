/*
 * Reads a rectangle of any drawable with one GetImage request and copies it into a fresh BGRA
 * frame, row by row at the stride the reply's size implies. It then marks every pixel opaque and
 * stamps the frame with the monotonic clock.
 */
#include "platform/screen/x_image.h"

#include "platform/core/clock.h"
#include "platform/screen/capture_stream_error.h"
#include "platform/screen/pixel_ops.h"
#include "platform/screen/xcb_handles.h"

#include <cstring>

namespace kestrova::platform {

VideoFrame takeImage(xcb_connection_t* connection, xcb_drawable_t drawable, int x, int y, int width, int height) {
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), ~0u),
        nullptr));
    if (!image) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    // The reply's length counts 4-byte units; the data follows its 32-byte header.
    const std::optional<size_t> sourceStride = zPixmapStride(size_t(image->length) * 4, width, height);
    if (!sourceStride) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);

    VideoFrame frame = VideoFrame::allocate(width, height);
    const uint8_t* source = xcb_get_image_data(image.get());
    for (int row = 0; row < height; ++row)
        std::memcpy(frame.data() + size_t(row) * size_t(frame.stride()), source + size_t(row) * *sourceStride,
                    size_t(width) * 4);
    forceOpaque(frame.data(), width, height, frame.stride());
    frame.setTime(monotonicSeconds());
    return frame;
}

}  // namespace kestrova::platform
