/*
 * Asks the X server whether a compositing manager owns the _NET_WM_CM_S selection for the
 * display's screen, and masks a translucent window to its outline only when none does; the check
 * is made anew on each call.
 */
#include "platform/shell/window_shape.h"

#include "platform/screen/xcb_handles.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace kestrova::platform {

bool compositingManagerRunning() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A non-GUI application or a non-X11 platform yields no connection, so the answer is false.
    if (connection == nullptr) return false;
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // Parsing a null name reads the DISPLAY environment variable; only the screen number is kept,
    // and the host string it allocates is freed at once.
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen);
    std::free(host);
    return parsed && compositingManagerRunning(connection, screen);
}

bool compositingManagerRunning(xcb_connection_t* connection, int screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 asks the server to return an existing atom only and not create one, so the lookup adds
    // no atom.
    const auto atom = ownReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;  // never interned: never owned
    const auto owner =
        ownReply(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void shapeTranslucentWindow(QWidget& window, const QPainterPath& outline) {
    if (compositingManagerRunning()) {
        window.clearMask();
    } else {
        // The polygon approximation keeps the path's fill rule, so holes in the outline stay holes
        // in the mask.
        window.setMask(QRegion(outline.toFillPolygon().toPolygon(), outline.fillRule()));
    }
}

}  // namespace kestrova::platform
