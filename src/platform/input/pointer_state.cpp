#include "platform/input/pointer_state.h"
#include "platform/screen/xcb_handles.h"

#include "platform/input/x_input_connection.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace kestrova::platform {

std::optional<QPointF> pointerLocationInDisplaySpace() {
    XInputConnection* x = XInputConnection::shared();
    if (!x) return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(x->connection(), xcb_query_pointer(x->connection(), x->root()), nullptr));
    if (!reply) return std::nullopt;
    return QPointF(reply->root_x, reply->root_y);
}

std::optional<QString> currentCursorName() {
    XInputConnection* x = XInputConnection::shared();
    if (!x || !x->hasXFixes()) return std::nullopt;
    XcbReply<xcb_xfixes_get_cursor_image_and_name_reply_t> reply(xcb_xfixes_get_cursor_image_and_name_reply(x->connection(),
                                                   xcb_xfixes_get_cursor_image_and_name(x->connection()), nullptr));
    if (!reply) return std::nullopt;
    return QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                               xcb_xfixes_get_cursor_image_and_name_name_length(reply.get()));
}

}  // namespace kestrova::platform
