#pragma once

#include <xcb/xcb.h>

class QPainterPath;
class QWidget;

namespace kestrova::platform {

// Whether a compositing manager runs on the application's X display (the
// selection _NET_WM_CM_S<screen> has an owner): only then does a translucent
// window show what lies behind it. False without an X display.
bool compositingManagerRunning();
// The same question on a connection of one's own, for screen `screen`.
bool compositingManagerRunning(xcb_connection_t* connection, int screen);

// Shapes a translucent top-level window to `outline` (in the window's
// coordinates) with an X window mask when no compositing manager runs, so
// that what would show as black around its drawing is cut away; with one, the
// window keeps no mask and its own soft edges.
void shapeTranslucentWindow(QWidget& window, const QPainterPath& outline);

}  // namespace kestrova::platform
