/*
 * Lists the viewable windows of the default X display, front to back, each with its owner PID,
 * window class, title, root position, size, layer and opacity. One process-wide connection, with
 * its root window and interned atoms, is kept behind a mutex and reopened after the server drops
 * it. A call reads the stacking order, sends every request for every window, and only then reads
 * the replies in the same order, which avoids a round trip per window. Windows that vanished
 * meanwhile, are not viewable, are input-only, or are of desktop type or hidden are left out.
 */
#include "platform/screen/window_list.h"
#include "platform/screen/xcb_handles.h"

#include <QByteArrayList>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace kestrova::platform {

namespace {

// Indexes both kAtomNames and the interned atoms, so its order must match kAtomNames entry for
// entry. atomCount sizes both arrays.
enum Atom {
    clientListStacking,
    netWmName,
    utf8String,
    netWmPid,
    netWmWindowType,
    typeDesktop,
    typeDock,
    typeToolbar,
    typeMenu,
    typeUtility,
    typeDropdownMenu,
    typePopupMenu,
    typeTooltip,
    typeNotification,
    netWmState,
    stateHidden,
    stateAbove,
    netWmWindowOpacity,
    atomCount
};

constexpr std::array<const char*, atomCount> kAtomNames = {
    "_NET_CLIENT_LIST_STACKING",      "_NET_WM_NAME",
    "UTF8_STRING",                    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",            "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",       "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",       "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_STATE",                  "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_ABOVE",            "_NET_WM_WINDOW_OPACITY",
};

// The connection of the window list, kept between calls and opened again
// when the server went away.
class WindowListConnection {
public:
    // The caller holds this lock for as long as it uses connection(), root() and atom(), since
    // open() rewrites all of them.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Call with the lock held; null when no display can be opened.
    xcb_connection_t* connection() {
        // A connection in error is dropped and replaced in the same call, so a restarted server is
        // picked up on the next listing.
        if (connection_ && xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        if (!connection_) open();
        return connection_;
    }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(Atom which) const { return atoms_[which]; }

private:
    void open() {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return;
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Walks to the screen named by $DISPLAY; a screen number past the last screen makes the
        // open fail.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(connection);
            return;
        }
        root_ = it.data->root;
        std::array<xcb_intern_atom_cookie_t, atomCount> cookies;
        // All intern requests go out before any reply is read. only-if-exists is off, so the
        // server creates atoms it does not know yet.
        for (size_t i = 0; i < atomCount; ++i) {
            cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
        }
        for (size_t i = 0; i < atomCount; ++i) {
            auto reply = ownReply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            // A failed reply leaves that atom NONE, which has() never matches.
            atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        // Stored only once set up; a failed open leaves connection_ null, so the next call tries
        // again.
        connection_ = connection;
    }

    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::array<xcb_atom_t, atomCount> atoms_{};
};

WindowListConnection& sharedConnection() {
    // Allocated once and never destroyed, so it stays usable for calls made while static objects
    // are being torn down.
    static WindowListConnection* connection = new WindowListConnection;
    return *connection;
}

xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type, uint32_t longs = 1024) {
    // The length counts 32-bit units from offset 0. The default of 1024 reads at most 4096 bytes,
    // and anything past that is cut off.
    return xcb_get_property(c, 0, window, property, type, 0, longs);
}

template <typename Value>
std::vector<Value> propertyValues(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto reply = ownReply(xcb_get_property_reply(c, cookie, nullptr));
    // Empty when there is no reply or the format is not the bit width of Value. The byte length
    // divided by the value size gives the count, so 12 bytes make three 32-bit values.
    if (!reply || reply->format != sizeof(Value) * 8) return {};
    const auto* data = static_cast<const Value*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(Value));
    return std::vector<Value>(data, data + count);
}

QByteArray propertyBytes(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto reply = ownReply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The stacking order, bottom to top.
std::vector<xcb_window_t> stackedWindows(WindowListConnection& x, xcb_connection_t* c) {
    std::vector<xcb_window_t> windows =
        propertyValues<uint32_t>(c, requestProperty(c, x.root(), x.atom(clientListStacking), XCB_ATOM_WINDOW, 65536));
    if (!windows.empty()) return windows;
    // No window manager: the root's children are in stacking order.
    auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

struct PendingWindow {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t pid, wmClass, netName, name, type, state, opacity;
};

bool has(const std::vector<xcb_atom_t>& list, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(list.begin(), list.end(), atom) != list.end();
}

int layerFor(WindowListConnection& x, const std::vector<xcb_atom_t>& types, const std::vector<xcb_atom_t>& states,
             bool overrideRedirect) {
    // The first rule that matches decides: override-redirect windows and menus, tooltips and
    // notifications get 101, docks get 20, toolbars, menus, utilities and windows kept above get
    // 3, and all others get 0.
    if (overrideRedirect) return 101;
    for (Atom menu : {typeDropdownMenu, typePopupMenu, typeTooltip, typeNotification}) {
        if (has(types, x.atom(menu))) return 101;
    }
    if (has(types, x.atom(typeDock))) return 20;
    for (Atom floating : {typeToolbar, typeMenu, typeUtility}) {
        if (has(types, x.atom(floating))) return 3;
    }
    if (has(states, x.atom(stateAbove))) return 3;
    return 0;
}

}  // namespace

std::optional<std::vector<WindowListEntry>> listOnScreenWindows() {
    WindowListConnection& x = sharedConnection();
    // The lock is held for the whole listing, so concurrent callers take turns on the shared
    // connection.
    auto lock = x.lock();
    xcb_connection_t* c = x.connection();
    // With no display the result is none, which callers can tell apart from an empty list.
    if (!c) return std::nullopt;

    std::vector<xcb_window_t> windows = stackedWindows(x, c);
    std::reverse(windows.begin(), windows.end());  // front to back

    std::vector<PendingWindow> pending;
    pending.reserve(windows.size());
    for (xcb_window_t window : windows) {
        pending.push_back({window, xcb_get_window_attributes(c, window), xcb_get_geometry(c, window),
                           xcb_translate_coordinates(c, window, x.root(), 0, 0),
                           requestProperty(c, window, x.atom(netWmPid), XCB_ATOM_CARDINAL, 1),
                           requestProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                           requestProperty(c, window, x.atom(netWmName), x.atom(utf8String)),
                           requestProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY),
                           requestProperty(c, window, x.atom(netWmWindowType), XCB_ATOM_ATOM, 64),
                           requestProperty(c, window, x.atom(netWmState), XCB_ATOM_ATOM, 64),
                           requestProperty(c, window, x.atom(netWmWindowOpacity), XCB_ATOM_CARDINAL, 1)});
    }

    std::vector<WindowListEntry> entries;
    for (const PendingWindow& p : pending) {
        // All of a window's replies are read before any check can skip it, so no requested reply
        // is left waiting on the shared connection.
        auto attributes = ownReply(xcb_get_window_attributes_reply(c, p.attributes, nullptr));
        auto geometry = ownReply(xcb_get_geometry_reply(c, p.geometry, nullptr));
        auto position = ownReply(xcb_translate_coordinates_reply(c, p.position, nullptr));
        const std::vector<uint32_t> pid = propertyValues<uint32_t>(c, p.pid);
        const QByteArray wmClass = propertyBytes(c, p.wmClass);
        const QByteArray netName = propertyBytes(c, p.netName);
        const QByteArray name = propertyBytes(c, p.name);
        const std::vector<xcb_atom_t> types = propertyValues<uint32_t>(c, p.type);
        const std::vector<xcb_atom_t> states = propertyValues<uint32_t>(c, p.state);
        const std::vector<uint32_t> opacity = propertyValues<uint32_t>(c, p.opacity);

        if (!attributes || !geometry || !position) continue;  // gone meanwhile
        // Only viewable input-output windows remain; input-only windows have no pixels.
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        if (has(types, x.atom(typeDesktop)) || has(states, x.atom(stateHidden))) continue;

        WindowListEntry entry;
        entry.windowNumber = p.window;
        entry.ownerPID = pid.empty() ? 0 : int32_t(pid.front());
        // WM_CLASS holds the instance name, a NUL, the class name, a NUL.
        const QByteArrayList classParts = wmClass.split('\0');
        // Example: "app\0App\0" splits into "app", "App" and an empty tail, so the owner name is
        // "App". A value with no NUL leaves the name empty.
        entry.ownerName = classParts.size() > 1 ? QString::fromLocal8Bit(classParts[1]) : QString();
        // _NET_WM_NAME as UTF-8 comes first. Otherwise WM_NAME, fetched in any type, is decoded in
        // the local 8-bit encoding.
        entry.windowName = !netName.isEmpty() ? QString::fromUtf8(netName) : QString::fromLocal8Bit(name);
        // Translating the window's (0, 0) to the root gives its position there; the width and
        // height exclude the border.
        entry.bounds = QRectF(position->dst_x, position->dst_y, geometry->width, geometry->height);
        entry.layer = layerFor(x, types, states, attributes->override_redirect);
        // The opacity cardinal spans the full 32-bit range, so 0x7fffffff gives about 0.5. Without
        // the property the window counts as fully opaque.
        entry.alpha = opacity.empty() ? 1.0 : double(opacity.front()) / double(0xffffffffu);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace kestrova::platform
