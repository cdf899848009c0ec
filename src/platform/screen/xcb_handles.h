#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kestrova::platform {

// libxcb hands out replies and errors in malloc'd memory that the caller frees.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

template <typename Reply>
XcbReply<Reply> ownReply(Reply* reply) {
    return XcbReply<Reply>(reply);
}

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// A connection of its own to the display named by DISPLAY, closed with the object.
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Opens such a connection; null when the display cannot be reached. `screen`
// receives the default screen when given.
XcbConnection openXcbConnection(xcb_screen_t** screen = nullptr);

}  // namespace kestrova::platform
