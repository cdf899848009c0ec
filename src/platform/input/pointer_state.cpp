#include "platform/input/pointer_state.h"

#include "platform/input/x_input_connection.h"
#include "platform/screen/xcb_handles.h"

namespace kestrova::platform {

namespace {

// Pointer queries go over a connection of their own, opened once:
// no thread waits for events on it, so a reply wakes only the thread that
// asked (the input connection's reader would wake for every reply too).
// It is never closed: objects kept for the whole run (the recording
// coordinator's pointer ticker) have threads that may still ask while the
// process exits, after the exit handlers have run.
struct QueryConnection {
    XcbConnection connection;
    xcb_window_t root = 0;

    static const QueryConnection* shared() {
        static const QueryConnection* const instance = [] {
            xcb_screen_t* screen = nullptr;
            XcbConnection connection = openXcbConnection(&screen);
            if (!connection) return static_cast<QueryConnection*>(nullptr);
            return new QueryConnection{std::move(connection), screen->root};
        }();
        return instance;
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
    // Kept up to date by the server's cursor notifications: no question, no cursor image fetched.
    const XInputConnection* input = XInputConnection::shared();
    return input ? input->cursorName() : std::nullopt;
}

}  // namespace kestrova::platform
