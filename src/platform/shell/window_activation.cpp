#include "platform/shell/window_activation.h"

#include <QWidget>

namespace kestrova::platform {

void bringToFront(QWidget* window) {
    if (window == nullptr) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace kestrova::platform
