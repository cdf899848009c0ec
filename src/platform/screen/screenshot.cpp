#include "platform/screen/screenshot.h"

#include "platform/core/clock.h"
#include "platform/screen/capture_stream_error.h"
#include "platform/screen/display_list.h"
#include "platform/screen/pixel_ops.h"
#include "platform/screen/xcb_handles.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kestrova::platform {

namespace {

// The picture of `width` x `height` pixels at (x, y) of `drawable`; only a
// 32-bit Z-pixmap reply (depth 24 or 32) is a BGRA picture.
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
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.data() + size_t(y) * size_t(frame.stride()), source + size_t(y) * *sourceStride,
                    size_t(width) * 4);
    forceOpaque(frame.data(), width, height, frame.stride());
    frame.setTime(monotonicSeconds());
    return frame;
}

}  // namespace

VideoFrame captureWindowScreenshot(uint32_t windowID) {
    XcbConnection owner(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = owner.get();
    if (xcb_connection_has_error(connection)) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!composite || !composite->present) throw CaptureStreamException(CaptureStreamError::extensionMissing);
    std::free(xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), nullptr));

    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowID), nullptr));
    if (!geometry || geometry->width < 1 || geometry->height < 1)
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    // The redirection and the pixmap end with this connection.
    xcb_composite_redirect_window(connection, windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    if (xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_composite_name_window_pixmap_checked(connection, windowID, pixmap))) {
        std::free(error);
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    }
    const int border = geometry->border_width;
    return takeImage(connection, pixmap, border, border, geometry->width, geometry->height);
}

VideoFrame captureDisplayScreenshot(uint32_t displayID) {
    const std::optional<DisplayInfo> display = displayWithID(displayID);
    if (!display || display->frame.isEmpty()) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    xcb_screen_t* screen = nullptr;
    XcbConnection connection = openXcbConnection(&screen);
    if (!connection) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
    const QRect frame = display->frame;
    return takeImage(connection.get(), screen->root, frame.x(), frame.y(), frame.width(), frame.height());
}

}  // namespace kestrova::platform
