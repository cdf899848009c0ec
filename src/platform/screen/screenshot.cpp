/*
 * Takes single pictures. A window is read through a short-lived WindowContentReader, whose
 * redirection ends when the reader is destroyed after its one read. A display is read by looking
 * up its frame with displayWithID and taking that rectangle of the root window on a connection of
 * its own.
 */
#include "platform/screen/screenshot.h"

#include "platform/screen/capture_stream_error.h"
#include "platform/screen/display_list.h"
#include "platform/screen/window_content_reader.h"
#include "platform/screen/x_image.h"
#include "platform/screen/xcb_handles.h"

namespace kestrova::platform {

VideoFrame captureWindowScreenshot(uint32_t windowID) { return WindowContentReader(windowID).read(); }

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
