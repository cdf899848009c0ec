#pragma once

#include "platform/media/frame.h"

#include <cstdint>

namespace kestrova::platform {

// One BGRA picture of a window's own content at its pixel size, without the
// cursor, taken from its Composite pixmap (so a covered window shows as it
// is). Throws CaptureStreamException when the display cannot be opened, the
// server lacks Composite, or the window does not exist or is not viewable.
VideoFrame captureWindowScreenshot(uint32_t windowID);

}  // namespace kestrova::platform
