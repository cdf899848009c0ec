/*
 * Reads one window's own pixels through Composite, on a connection opened for the reader. The
 * constructor checks the extension and redirects the window. geometry() asks the server for the
 * current size and border on every read, and readInside names the window's backing pixmap and
 * hands the area to takeImage. read(rect) places a partial read in a transparent frame of the
 * requested size.
 */
#include "platform/screen/window_content_reader.h"

#include "platform/screen/capture_stream_error.h"
#include "platform/screen/x_image.h"
#include "platform/screen/xcb_handles.h"

#include <xcb/composite.h>

#include <cstring>

namespace kestrova::platform {

struct WindowContentReader::Connection {
    XcbConnection owner;
};

WindowContentReader::WindowContentReader(uint32_t windowID)
    : connection_(std::make_unique<Connection>(Connection{XcbConnection(xcb_connect(nullptr, nullptr))})),
      window_(windowID) {
    xcb_connection_t* connection = connection_->owner.get();
    // A throw here still closes the connection, since connection_ is already constructed and is
    // destroyed with the other members.
    if (xcb_connection_has_error(connection)) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!composite || !composite->present) throw CaptureStreamException(CaptureStreamError::extensionMissing);
    // Sends version 0.4 to the server before the first Composite request; the reply is only freed.
    std::free(xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), nullptr));
    // The redirection ends with this connection.
    xcb_composite_redirect_window(connection, window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
}

WindowContentReader::~WindowContentReader() = default;

WindowContentReader::Geometry WindowContentReader::geometry() {
    xcb_connection_t* connection = connection_->owner.get();
    XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window_), nullptr));
    if (!reply || reply->width < 1 || reply->height < 1)
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    // The reported size excludes the border, so the window rectangle starts at the origin and the
    // border is kept separately.
    return {QRect(0, 0, reply->width, reply->height), reply->border_width};
}

VideoFrame WindowContentReader::readInside(const QRect& inside, int border) {
    xcb_connection_t* connection = connection_->owner.get();
    // The pixmap names the window's current storage; a resize replaces it, so
    // it is named anew for every read.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    if (xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_composite_name_window_pixmap_checked(connection, window_, pixmap))) {
        std::free(error);
        throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    }
    struct PixmapFree {
        xcb_connection_t* connection;
        xcb_pixmap_t pixmap;
        ~PixmapFree() { xcb_free_pixmap(connection, pixmap); }
    } freePixmap{connection, pixmap};
    // The pixmap includes the border, so coordinates shift by it: with border 2, inside (10, 20)
    // is read from (12, 22).
    return takeImage(connection, pixmap, border + inside.x(), border + inside.y(), inside.width(), inside.height());
}

VideoFrame WindowContentReader::read() {
    const Geometry g = geometry();
    return readInside(g.window, g.border);
}

VideoFrame WindowContentReader::read(const QRect& rect) {
    const Geometry g = geometry();
    const QRect inside = rect.intersected(g.window);
    if (inside.isEmpty()) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
    VideoFrame part = readInside(inside, g.border);
    if (inside == rect) return part;

    // The part at its place in a transparent frame of the rectangle.
    VideoFrame frame = VideoFrame::allocate(rect.width(), rect.height());
    std::memset(frame.data(), 0, size_t(frame.stride()) * size_t(rect.height()));
    // Example: a window of 800 x 600 and rect (-10, -10, 100, 100) give inside (0, 0, 90, 90). It
    // is copied at offset (10, 10) into a zeroed 100 x 100 frame, whose untouched pixels keep
    // alpha 0.
    const QPoint offset = inside.topLeft() - rect.topLeft();
    for (int row = 0; row < inside.height(); ++row)
        std::memcpy(frame.data() + size_t(offset.y() + row) * size_t(frame.stride()) + size_t(offset.x()) * 4,
                    part.data() + size_t(row) * size_t(part.stride()), size_t(inside.width()) * 4);
    frame.setTime(part.time());
    return frame;
}

}  // namespace kestrova::platform
