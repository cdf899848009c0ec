/*
 * Connects to the display named by DISPLAY and walks the screen list to the screen number that
 * xcb_connect reports. It returns null when the connection failed or that screen is absent.
 */
#include "platform/screen/xcb_handles.h"

namespace kestrova::platform {

XcbConnection openXcbConnection(xcb_screen_t** screen) {
    int screenNumber = 0;
    XcbConnection connection(xcb_connect(nullptr, &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get())) return nullptr;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    if (screen) *screen = it.data;
    return connection;
}

}  // namespace kestrova::platform
