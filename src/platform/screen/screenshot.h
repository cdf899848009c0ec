#pragma once

#include "platform/media/frame.h"

#include <cstdint>

namespace kestrova::platform {

// Still pictures of the screen, as opaque BGRA frames at their pixel size,
// without the cursor, each taken on an X connection of its own (any thread).

// A window's own content, taken from its Composite pixmap (so a covered
// window shows as it is). Throws CaptureStreamException when the display
// cannot be opened, the server lacks Composite, or the window does not exist
// or is not viewable.
VideoFrame captureWindowScreenshot(uint32_t windowID);

// What a display shows, taken from the root window. Throws
// CaptureStreamException when the X display cannot be opened or read, or no
// connected display has the RandR id `displayID`.
VideoFrame captureDisplayScreenshot(uint32_t displayID);

}  // namespace kestrova::platform
