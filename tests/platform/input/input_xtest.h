#pragma once

// Drives the test session's X display as a user would, through XTest: moves
// the pointer, presses buttons and keys. Each call waits until the server has
// processed the request. Header-only, shared by the platform and capture tests.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace kestrova::testing {

class XTestDriver {
public:
    XTestDriver() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("no X display");
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
        screen_ = it.data;
        keySymbols_ = xcb_key_symbols_alloc(connection_);
    }
    ~XTestDriver() {
        xcb_key_symbols_free(keySymbols_);
        xcb_disconnect(connection_);
    }
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }

    // Moves the pointer to root coordinates (x, y).
    void moveTo(int x, int y) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, int16_t(x),
                            int16_t(y), 0);
        sync();
    }

    // Presses and releases a button (1 left, 3 right).
    void click(uint8_t button) {
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    xcb_keycode_t keycodeFor(uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(keySymbols_, keysym);
        const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
        std::free(codes);
        if (code == XCB_NO_SYMBOL) throw std::runtime_error("keysym has no key");
        return code;
    }

    void keyDown(uint32_t keysym) { fakeKey(XCB_KEY_PRESS, keysym); }
    void keyUp(uint32_t keysym) { fakeKey(XCB_KEY_RELEASE, keysym); }

    // Holds the modifiers, taps the key, releases the modifiers in reverse.
    void type(std::initializer_list<uint32_t> modifiers, uint32_t keysym) {
        for (uint32_t modifier : modifiers) keyDown(modifier);
        keyDown(keysym);
        keyUp(keysym);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) keyUp(*it);
    }

    // Creates and maps a top-level window at root coordinates (x, y).
    xcb_window_t createWindow(int x, int y, int width, int height) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {screen_->white_pixel};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection_, window);
        sync();
        return window;
    }

    void destroyWindow(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        sync();
    }

    // Sets a text property (e.g. "_NET_WM_NAME" of type "UTF8_STRING", or
    // "WM_CLASS" of type "STRING" with an embedded NUL between its parts).
    void setTextProperty(xcb_window_t window, const char* name, const char* type, const std::string& value) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 8,
                            uint32_t(value.size()), value.data());
        sync();
    }

    void setCardinalProperty(xcb_window_t window, const char* name, uint32_t value) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        sync();
    }

    // Gives the window a cursor of its own carrying `name`, as cursor themes
    // name theirs ("xterm", "hand2", ...).
    void setNamedCursor(xcb_window_t window, const std::string& name) {
        std::free(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, 1, pixmap, screen_->root, 16, 16);
        const xcb_cursor_t cursor = xcb_generate_id(connection_);
        xcb_create_cursor(connection_, cursor, pixmap, pixmap, 0, 0, 0, 0xffff, 0xffff, 0xffff, 8, 8);
        xcb_xfixes_set_cursor_name(connection_, cursor, uint16_t(name.size()), name.data());
        xcb_change_window_attributes(connection_, window, XCB_CW_CURSOR, &cursor);
        xcb_free_pixmap(connection_, pixmap);
        sync();
    }

    // Asks a client's top-level window to close, as a window manager does
    // for its close button or Alt+F4: a WM_DELETE_WINDOW message.
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        sync();
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::char_traits<char>::length(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    void fakeKey(uint8_t type, uint32_t keysym) {
        xcb_test_fake_input(connection_, type, keycodeFor(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_key_symbols_t* keySymbols_ = nullptr;
};

// Common keysyms of the tests.
namespace keysym {
inline constexpr uint32_t shiftL = 0xffe1, controlL = 0xffe3, altL = 0xffe9, superL = 0xffeb;
inline constexpr uint32_t capsLock = 0xffe5, escape = 0xff1b, tab = 0xff09, backSpace = 0xff08;
inline constexpr uint32_t deleteKey = 0xffff, returnKey = 0xff0d, space = 0x20, f5 = 0xffc2, left = 0xff51;
inline constexpr uint32_t kp1 = 0xffb1, kpEnd = 0xff9c;
}  // namespace keysym

}  // namespace kestrova::testing
