/*
 * Takes one picture of a single window over a fresh display connection. It checks for the
 * Composite extension, redirects the window so the server keeps its content off screen, names that
 * content as a pixmap, reads the pixmap back in Z-pixmap format and copies it row by row into a
 * VideoFrame. Each failure along the way throws CaptureStreamException, and the connection closes
 * when the function returns.
 */
#include "platform/screen/window_screenshot.h"
#include "platform/screen/xcb_handles.h"

#include "platform/core/clock.h"
#include "platform/screen/capture_stream_error.h"
#include "platform/screen/pixel_ops.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kestrova::platform {

VideoFrame captureWindowScreenshot(uint32_t windowID) {
    XcbConnection owner(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = owner.get();
    if (xcb_connection_has_error(connection)) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!composite || !composite->present) throw CaptureStreamException(CaptureStreamError::extensionMissing);
    // Announces the client's Composite version before any other Composite request; only the
    // exchange matters, so the reply is freed unread.
    std::free(xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), nullptr));

    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowID), nullptr));
    if (!geometry || geometry->width < 1 || geometry->height < 1)
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    // The redirection ends with this connection.
    xcb_composite_redirect_window(connection, windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    // With automatic redirection the server keeps the window's pixels even where other windows
    // cover it.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // The checked request is waited on here, so a window that is not viewable fails now rather
    // than at the image read.
    if (xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_composite_name_window_pixmap_checked(connection, windowID, pixmap))) {
        std::free(error);
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    }
    const int width = geometry->width;
    const int height = geometry->height;
    const int border = geometry->border_width;
    // The named pixmap includes the border, so the content starts at (border, border): a 640 x 480
    // window with a 2-pixel border is read from (2, 2) to (642, 482).
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(border), int16_t(border),
                      uint16_t(width), uint16_t(height), ~0u),
        nullptr));
    // The reply holds its own copy of the pixels, so the pixmap can be freed before they are
    // copied.
    xcb_free_pixmap(connection, pixmap);
    // A 100 x 50 window at 16 bits per pixel yields 10 000 bytes, under the 20 000 required, and
    // is refused; the modulo check makes sure length / height is a whole row stride.
    const int length = image ? xcb_get_image_data_length(image.get()) : 0;
    // Only 32 bits per pixel (depth 24 or 32) is a BGRA picture.
    if (!image || length < width * height * 4 || length % height != 0)
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);

    VideoFrame frame = VideoFrame::allocate(width, height);
    const int sourceStride = length / height;
    const uint8_t* source = xcb_get_image_data(image.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.data() + size_t(y) * size_t(frame.stride()), source + size_t(y) * size_t(sourceStride),
                    size_t(width) * 4);
    forceOpaque(frame.data(), width, height, frame.stride());
    frame.setTime(monotonicSeconds());
    return frame;
}

}  // namespace kestrova::platform
