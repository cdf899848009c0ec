/*
 * Plays a desktop settings manager in tests. The constructor connects to the X display and makes a
 * hidden window. publishAnimations writes the encoded settings into that window's property and, on
 * its first call, claims the screen's settings selection and announces it on the root window.
 * contents builds that property byte by byte through small append helpers that honour the chosen
 * byte order and four-byte alignment. Without a display every call returns early.
 */
#include "support/xsettings_manager.h"

#include <cstdlib>
#include <string>

namespace kestrova::testing {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void appendCard(QByteArray& out, uint32_t value, int size, bool bigEndian) {
    for (int i = 0; i < size; ++i) {
        // Example: value 0x0102 with size 2 gives bytes 02 01 little-endian and 01 02 big-endian.
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        out.append(char((value >> shift) & 0xff));
    }
}

// Pads the whole buffer rather than just bytes, so it relies on out being four-aligned beforehand;
// the 13-byte "Net/ThemeName" gets 3 zero bytes.
void appendPadded(QByteArray& out, const QByteArray& bytes) {
    out.append(bytes);
    while (out.size() % 4 != 0) out.append('\0');
}

// A setting's head: its type, its name and the serial of its last change.
void appendHead(QByteArray& out, char type, const QByteArray& name, bool bigEndian) {
    out.append(type);
    out.append('\0');
    appendCard(out, uint32_t(name.size()), 2, bigEndian);
    appendPadded(out, name);
    appendCard(out, 0, 4, bigEndian);
}

}  // namespace

XSettingsManager::XSettingsManager() {
    if (!std::getenv("DISPLAY")) return;
    connection_ = xcb_connect(nullptr, &screen_);
    // xcb_connect returns a connection object even on failure, so it still has to be disconnected.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_ && roots.rem; ++i) xcb_screen_next(&roots);
    root_ = roots.data->root;
    window_ = xcb_generate_id(connection_);
    // A 1×1 input-only window placed off-screen, serving only as selection owner and property
    // holder.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection_);
}

XSettingsManager::~XSettingsManager() {
    if (!connection_) return;
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

void XSettingsManager::publishAnimations(std::optional<bool> enabled) {
    if (!connection_) return;
    ++serial_;
    const xcb_atom_t settings = atom(connection_, "_XSETTINGS_SETTINGS");
    const QByteArray data = contents(enabled);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, settings, settings, 8, uint32_t(data.size()),
                        data.constData());
    // The selection is claimed and announced once; later calls only replace the property.
    if (!owns_) {
        const xcb_atom_t selection = atom(connection_, "_XSETTINGS_S" + std::to_string(screen_));
        xcb_set_selection_owner(connection_, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = root_;
        event.type = atom(connection_, "MANAGER");
        // MANAGER data carries the timestamp, the selection atom and the owner window.
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = selection;
        event.data.data32[2] = window_;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
        owns_ = true;
    }
    xcb_flush(connection_);
}

QByteArray XSettingsManager::contents(std::optional<bool> enabled, bool bigEndian) {
    QByteArray out;
    out.append(char(bigEndian ? 1 : 0));
    out.append(3, '\0');
    appendCard(out, 7, 4, bigEndian);
    // A string and a colour before the switch, as a real manager has them.
    appendCard(out, enabled ? 3 : 2, 4, bigEndian);
    appendHead(out, 1, "Net/ThemeName", bigEndian);
    // The length of "Adwaita", seven bytes, which appendPadded rounds up to eight.
    appendCard(out, 7, 4, bigEndian);
    appendPadded(out, "Adwaita");
    appendHead(out, 2, "Gtk/Colour1", bigEndian);
    // The colour is four two-byte channels, each 0xffff.
    for (int i = 0; i < 4; ++i) appendCard(out, 0xffff, 2, bigEndian);
    if (enabled) {
        appendHead(out, 0, "Gtk/EnableAnimations", bigEndian);
        appendCard(out, *enabled ? 1 : 0, 4, bigEndian);
    }
    return out;
}

}  // namespace kestrova::testing
