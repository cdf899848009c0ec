#pragma once

class QWidget;

namespace kestrova::platform {

// Shows `window`, raises it above Kestrova's other windows and makes it the
// active window, so that Kestrova comes to the front with it. Main thread.
void bringToFront(QWidget* window);

}  // namespace kestrova::platform
