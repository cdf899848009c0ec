#pragma once

#include <memory>

class QWidget;

namespace kestrova::platform {

// The desktop's full screen for top-level windows: which window has the
// keyboard focus, whether a window fills its screen, and switching it. The
// system one asks the window manager; tests that run without one use a fake.
// Main thread.
class WindowFullscreen {
public:
    virtual ~WindowFullscreen() = default;

    // The application's window that has the keyboard focus, or null.
    virtual QWidget* keyWindow() const = 0;
    virtual bool isFullScreen(const QWidget* window) const = 0;
    // Enters full screen, or leaves it when the window is in it.
    virtual void toggleFullScreen(QWidget* window) = 0;

    static std::shared_ptr<WindowFullscreen> system();
};

}  // namespace kestrova::platform
