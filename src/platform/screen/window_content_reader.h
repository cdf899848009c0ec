#pragma once

#include "platform/media/frame.h"

#include <QRect>

#include <cstdint>
#include <memory>

namespace kestrova::platform {

// Reads what one window itself shows, from its Composite pixmap: whatever lies
// over the window on screen (another window, a floating lens of ours) never
// appears in it. Keeps an X connection of its own, and the window redirected
// (invisibly) while it lives. One thread at a time.
class WindowContentReader {
public:
    // Throws CaptureStreamException when the display cannot be opened or the
    // server lacks Composite.
    explicit WindowContentReader(uint32_t windowID);
    ~WindowContentReader();
    WindowContentReader(const WindowContentReader&) = delete;
    WindowContentReader& operator=(const WindowContentReader&) = delete;

    // The window's content as a BGRA frame at its pixel size. Throws
    // CaptureStreamException(sourceUnavailable) when the window does not
    // exist or is not viewable.
    VideoFrame read();
    // The part `rect` (window pixels) as a frame of its size; what lies
    // outside the window is transparent. Throws as read() does, and when
    // `rect` misses the window.
    VideoFrame read(const QRect& rect);

private:
    struct Geometry {
        QRect window;  // at the origin
        int border = 0;
    };
    Geometry geometry();
    VideoFrame readInside(const QRect& inside, int border);

    struct Connection;
    std::unique_ptr<Connection> connection_;
    uint32_t window_;
};

}  // namespace kestrova::platform
