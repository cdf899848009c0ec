/*
 * Reads and writes a window's EWMH _NET_WM_STATE atom list over XCB: one call rewrites the
 * property directly, another sends the window manager a client message instead, and a third
 * searches the list. Every call interns its atoms again through blocking round trips.
 */
#include "platform/shell/x11_window_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kestrova::platform {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 means a name the server does not know yet is created as a new atom.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

std::vector<xcb_atom_t> windowStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t stateAtom) {
    // Reads at most 1024 32-bit units from offset 0 without deleting the property, so a list
    // longer than 1024 atoms comes back cut short.
    const auto cookie = xcb_get_property(connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> states;
    if (reply != nullptr) {
        // A missing property, or one of another type or format, gives an empty list.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The value length is in bytes; dividing by 4 gives the count of 32-bit atoms.
            states.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return states;
}

}  // namespace

void setSkipTaskbarOnUnmappedWindow(xcb_connection_t* connection, xcb_window_t window, bool skip) {
    const xcb_atom_t stateAtom = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t taskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t pager = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    std::vector<xcb_atom_t> states = windowStates(connection, window, stateAtom);
    // Removing both skip states first means a repeated set adds no duplicates and a clear drops
    // every copy.
    std::erase_if(states, [&](xcb_atom_t a) { return a == taskbar || a == pager; });
    if (skip) {
        states.push_back(taskbar);
        states.push_back(pager);
    }
    // Replace mode writes the whole edited list back; with skip false and no other states, an
    // empty property is written.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    xcb_flush(connection);
}

void requestSkipTaskbar(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, bool skip) {
    constexpr uint32_t remove = 0;
    constexpr uint32_t add = 1;
    // Source indication 1 marks the request as coming from a normal application.
    constexpr uint32_t normalSource = 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = skip ? add : remove;
    event.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = normalSource;
    // propagate 0 with the substructure masks on the root window delivers the request to the
    // window manager.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

bool windowSkipsTaskbar(xcb_connection_t* connection, xcb_window_t window) {
    const std::vector<xcb_atom_t> states = windowStates(connection, window, atom(connection, "_NET_WM_STATE"));
    return std::find(states.begin(), states.end(), atom(connection, "_NET_WM_STATE_SKIP_TASKBAR")) != states.end();
}

}  // namespace kestrova::platform
