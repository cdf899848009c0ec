#include "platform/input/pointer_state.h"

#include "platform/screen/xcb_handles.h"

#include <xcb/xfixes.h>

namespace kestrova::platform {

namespace {

// Pointer and cursor queries go over a connection of their own, opened once:
// no thread waits for events on it, so a reply wakes only the thread that
// asked (the input connection's reader would wake for every reply too).
struct QueryConnection {
    XcbConnection connection;
    xcb_window_t root = 0;
    bool hasXFixes = false;

    static const QueryConnection* shared() {
        static const QueryConnection instance = [] {
            QueryConnection opened;
            xcb_screen_t* screen = nullptr;
            opened.connection = openXcbConnection(&screen);
            if (!opened.connection) return opened;
            opened.root = screen->root;
            xcb_connection_t* c = opened.connection.get();
            if (const auto* fixes = xcb_get_extension_data(c, &xcb_xfixes_id); fixes && fixes->present) {
                auto version = ownReply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
                opened.hasXFixes = version && version->major_version >= 2;
            }
            return opened;
        }();
        return instance.connection ? &instance : nullptr;
    }
};

}  // namespace

std::optional<QPointF> pointerLocationInDisplaySpace() {
    const QueryConnection* x = QueryConnection::shared();
    if (!x) return std::nullopt;
    xcb_connection_t* c = x->connection.get();
    auto reply = ownReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, x->root), nullptr));
    if (!reply) return std::nullopt;
    return QPointF(reply->root_x, reply->root_y);
}

std::optional<QString> currentCursorName() {
    const QueryConnection* x = QueryConnection::shared();
    if (!x || !x->hasXFixes) return std::nullopt;
    xcb_connection_t* c = x->connection.get();
    auto reply = ownReply(
        xcb_xfixes_get_cursor_image_and_name_reply(c, xcb_xfixes_get_cursor_image_and_name(c), nullptr));
    if (!reply) return std::nullopt;
    return QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                               xcb_xfixes_get_cursor_image_and_name_name_length(reply.get()));
}

}  // namespace kestrova::platform
