#include "platform/input/pointer_state.h"

#include "platform/input/x_input_connection.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace kestrova::platform {

std::optional<QPointF> pointerLocationInDisplaySpace() {
    XInputConnection* x = XInputConnection::shared();
    if (!x) return std::nullopt;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(x->connection(), xcb_query_pointer(x->connection(), x->root()), nullptr), &std::free);
    if (!reply) return std::nullopt;
    return QPointF(reply->root_x, reply->root_y);
}

std::optional<QString> currentCursorName() {
    XInputConnection* x = XInputConnection::shared();
    if (!x || !x->hasXFixes()) return std::nullopt;
    std::unique_ptr<xcb_xfixes_get_cursor_image_and_name_reply_t, decltype(&std::free)> reply(
        xcb_xfixes_get_cursor_image_and_name_reply(x->connection(),
                                                   xcb_xfixes_get_cursor_image_and_name(x->connection()), nullptr),
        &std::free);
    if (!reply) return std::nullopt;
    return QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                               xcb_xfixes_get_cursor_image_and_name_name_length(reply.get()));
}

}  // namespace kestrova::platform
