/*
 * Backs WindowFullscreen::system with a private subclass that answers every query from Qt's own
 * window state.
 */
#include "platform/shell/window_fullscreen.h"

#include <QApplication>
#include <QWidget>

namespace kestrova::platform {

namespace {

class SystemWindowFullscreen final : public WindowFullscreen {
public:
    QWidget* keyWindow() const override { return QApplication::activeWindow(); }
    bool isFullScreen(const QWidget* window) const override { return window->isFullScreen(); }
    void toggleFullScreen(QWidget* window) override {
        // XOR flips only the full-screen bit, so any maximised or minimised flags in the state
        // survive the toggle.
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    }
};

}  // namespace

std::shared_ptr<WindowFullscreen> WindowFullscreen::system() { return std::make_shared<SystemWindowFullscreen>(); }

}  // namespace kestrova::platform
