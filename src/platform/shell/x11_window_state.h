#pragma once

#include <xcb/xcb.h>

namespace kestrova::platform {

// Taskbar and pager visibility of one X11 window, through the EWMH states
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER.

// For a window that is not mapped yet: edits its _NET_WM_STATE property,
// keeping the other states in it.
void setSkipTaskbarOnUnmappedWindow(xcb_connection_t* connection, xcb_window_t window, bool skip);

// For a mapped window: asks the window manager to change the states.
void requestSkipTaskbar(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, bool skip);

// True when the window's _NET_WM_STATE property holds _NET_WM_STATE_SKIP_TASKBAR.
bool windowSkipsTaskbar(xcb_connection_t* connection, xcb_window_t window);

}  // namespace kestrova::platform
