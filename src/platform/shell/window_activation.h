#pragma once

class QWidget;

namespace kestrova::platform {

// Shows `window`, raises it above Kestrova's other windows and makes it the
// active window, so that Kestrova comes to the front with it. Main thread.
void bringToFront(QWidget* window);

// Makes a top-level window fill the available area of its screen (the screen
// less panels and docks, and clear of Kestrova's own bars that stay on top,
// such as the control bar), its frame included: a window the window manager
// has not framed yet is fitted again once it is. A full-screen window is left
// alone. Main thread.
void fillVisibleFrame(QWidget* window, bool animate);

}  // namespace kestrova::platform
