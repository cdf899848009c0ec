#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::platform {

// One window on screen, as the window manager describes it.
struct WindowListEntry {
    uint32_t windowNumber = 0;  // the X window id of the client window
    int32_t ownerPID = 0;       // _NET_WM_PID; 0 when the window does not tell
    QString ownerName;          // the class part of WM_CLASS ("Firefox"); empty when none
    QString windowName;         // _NET_WM_NAME, else WM_NAME; empty when none
    QRectF bounds;              // in root-window coordinates (origin top left, y down)
    // The window's level: 0 for ordinary windows and dialogs, 3 for windows
    // kept above others (utility panels, "always on top"), 20 for docks and
    // panels, 101 for menus, tooltips and other override-redirect windows.
    int layer = 0;
    double alpha = 1.0;  // _NET_WM_WINDOW_OPACITY, 0 to 1
};

// The windows shown on screen, front to back, without desktop windows: the
// window manager's _NET_CLIENT_LIST_STACKING, or, when no window manager
// runs, the mapped children of the root window. Nothing when the display
// cannot be read. Every call reads the list afresh.
std::optional<std::vector<WindowListEntry>> listOnScreenWindows();

}  // namespace kestrova::platform
