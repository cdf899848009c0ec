#include "platform/input/x_input_connection.h"
#include "platform/core/clock.h"
#include "platform/screen/xcb_handles.h"

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace kestrova::platform {

XInputConnection* XInputConnection::shared() {
    static std::unique_ptr<XInputConnection> instance = [] {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return std::unique_ptr<XInputConnection>();
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(connection);
            return std::unique_ptr<XInputConnection>();
        }
        return std::unique_ptr<XInputConnection>(new XInputConnection(connection, it.data));
    }();
    return instance.get();
}

XInputConnection::XInputConnection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), root_(screen->root), keySymbols_(xcb_key_symbols_alloc(connection)) {
    if (const auto* fixes = xcb_get_extension_data(connection_, &xcb_xfixes_id); fixes && fixes->present) {
        auto version = ownReply(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0),
                                                          nullptr));
        hasXFixes_ = version && version->major_version >= 2;
        xfixesFirstEvent_ = fixes->first_event;
    }
    if (const auto* input = xcb_get_extension_data(connection_, &xcb_input_id); input && input->present) {
        auto version = ownReply(xcb_input_xi_query_version_reply(
            connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        xinputOpcode_ = input->major_opcode;
        hasXInput2_ = version && (version->major_version > 2 ||
                                  (version->major_version == 2 && version->minor_version >= 1));
    }

    // An unmapped window of our own: a client message sent to it wakes the
    // reader thread so that it can end.
    wakeWindow_ = xcb_generate_id(connection_);
    const uint32_t wakeEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, wakeWindow_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &wakeEvents);
    if (hasXInput2_) selectRawEvents(false);
    if (hasXFixes_) {
        // Selected before the name is first asked, so no change falls between the two.
        xcb_xfixes_select_cursor_input(connection_, root_, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        if (auto shown = ownReply(xcb_xfixes_get_cursor_image_and_name_reply(
                connection_, xcb_xfixes_get_cursor_image_and_name(connection_), nullptr))) {
            cursorName_ = QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(shown.get()),
                                              xcb_xfixes_get_cursor_image_and_name_name_length(shown.get()));
        }
    }
    // A round trip, so that events are selected before the first caller acts.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    reader_ = std::thread([this] { readEvents(); });
}

XInputConnection::~XInputConnection() {
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = wakeWindow_;
    wake.type = XCB_ATOM_NONE;
    xcb_send_event(connection_, 0, wakeWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(connection_);
    if (reader_.joinable()) reader_.join();
    xcb_key_symbols_free(keySymbols_);
    xcb_disconnect(connection_);
}

void XInputConnection::selectRawEvents(bool withMotion) {
    struct {
        xcb_input_event_mask_t header;
        uint32_t bits;
    } mask{};
    mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.header.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (withMotion) mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    xcb_input_xi_select_events(connection_, root_, 1, &mask.header);
}

void XInputConnection::requestServerTime() {
    // A property change on our own window: its notification carries the server's time.
    const uint8_t nothing = 0;
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, wakeWindow_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        &nothing);
}

void XInputConnection::addSinks(Sinks sinks) {
    std::lock_guard lock(sinksMutex_);
    if (sinks.rawMotion && hasXInput2_ && !motionSelected_) {
        // Motion wakes the reader for every movement: selected only for a sink that asks.
        motionSelected_ = true;
        selectRawEvents(true);
        xcb_flush(connection_);
    }
    auto next = std::make_shared<std::vector<Sinks>>(*sinks_);
    next->push_back(std::move(sinks));
    sinks_ = std::move(next);
}

std::optional<QString> XInputConnection::cursorName() const {
    if (!hasXFixes_) return std::nullopt;
    std::lock_guard lock(cursorMutex_);
    return cursorName_;
}

QString XInputConnection::atomName(xcb_atom_t atom) {
    if (atom == XCB_ATOM_NONE) return {};
    const auto known = atomNames_.find(atom);
    if (known != atomNames_.end()) return known->second;
    QString name;
    if (auto reply = ownReply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr))) {
        name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }
    atomNames_.emplace(atom, name);
    return name;
}

uint32_t XInputConnection::keysymForKeycode(xcb_keycode_t keycode) {
    std::lock_guard lock(keySymbolsMutex_);
    return xcb_key_symbols_get_keysym(keySymbols_, keycode, 0);
}

std::vector<xcb_keycode_t> XInputConnection::keycodesForKeysym(uint32_t keysym) {
    std::vector<xcb_keycode_t> codes;
    std::lock_guard lock(keySymbolsMutex_);
    if (xcb_keycode_t* list = xcb_key_symbols_get_keycode(keySymbols_, keysym)) {
        for (xcb_keycode_t* code = list; *code != XCB_NO_SYMBOL; ++code) codes.push_back(*code);
        std::free(list);
    }
    return codes;
}

uint16_t XInputConnection::numLockMask() {
    const std::vector<xcb_keycode_t> numLock = keycodesForKeysym(0xff7f);
    if (numLock.empty()) return 0;
    auto mapping = ownReply(xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!mapping) return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (xcb_keycode_t candidate : numLock) {
                if (code != 0 && code == candidate) return uint16_t(1u << modifier);
            }
        }
    }
    return 0;
}

void XInputConnection::readEvents() {
    // The server's time is asked for again and again: an answer that reached
    // a busy reader late says little, and the map keeps the promptest one,
    // so that input stays on time however few events there are.
    constexpr double serverTimeInterval = 0.25;
    double nextServerTime = 0;
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!xcb_connection_has_error(connection_)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t*>(event)->window == wakeWindow_) {
                std::free(event);
                return;
            }
            dispatch(event);
            std::free(event);
        }
        const double now = monotonicSeconds();
        if (now >= nextServerTime) {
            requestServerTime();
            xcb_flush(connection_);
            nextServerTime = now + serverTimeInterval;
        }
        poll(&descriptor, 1, int((nextServerTime - now) * 1000) + 1);
    }
}

void XInputConnection::dispatch(xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    const double arrival = monotonicSeconds();
    std::shared_ptr<const std::vector<Sinks>> sinks;
    {
        std::lock_guard lock(sinksMutex_);
        sinks = sinks_;
    }
    if (type == XCB_GE_GENERIC) {
        auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
        if (generic->extension != xinputOpcode_) return;
        if (generic->event_type == XCB_INPUT_RAW_MOTION) {
            serverTime_.monotonicTime(reinterpret_cast<xcb_input_raw_motion_event_t*>(event)->time, arrival);
            for (const Sinks& sink : *sinks) {
                if (sink.rawMotion) sink.rawMotion();
            }
        } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
            const ButtonInput button{raw->detail, serverTime_.monotonicTime(raw->time, arrival)};
            for (const Sinks& sink : *sinks) {
                if (sink.rawButtonPress) sink.rawButtonPress(button);
            }
        } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                   generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
            KeyInput key;
            key.keycode = xcb_keycode_t(raw->detail);
            key.keysym = keysymForKeycode(key.keycode);
            key.isPress = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            key.time = serverTime_.monotonicTime(raw->time, arrival);
            for (const Sinks& sink : *sinks) {
                if (sink.rawKey) sink.rawKey(key);
            }
        }
    } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        auto* grabbed = reinterpret_cast<xcb_key_press_event_t*>(event);
        KeyInput key;
        key.keycode = grabbed->detail;
        key.keysym = keysymForKeycode(key.keycode);
        key.isPress = type == XCB_KEY_PRESS;
        key.state = grabbed->state;
        key.time = serverTime_.monotonicTime(grabbed->time, arrival);
        for (const Sinks& sink : *sinks) {
            if (sink.grabbedKey) sink.grabbedKey(key);
        }
    } else if (xfixesFirstEvent_ && type == xfixesFirstEvent_ + XCB_XFIXES_CURSOR_NOTIFY) {
        const QString name = atomName(reinterpret_cast<xcb_xfixes_cursor_notify_event_t*>(event)->name);
        std::lock_guard lock(cursorMutex_);
        cursorName_ = name;
    } else if (type == XCB_PROPERTY_NOTIFY) {
        serverTime_.monotonicTime(reinterpret_cast<xcb_property_notify_event_t*>(event)->time, arrival);
    } else if (type == XCB_MAPPING_NOTIFY) {
        std::lock_guard lock(keySymbolsMutex_);
        xcb_refresh_keyboard_mapping(keySymbols_, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
    }
}

}  // namespace kestrova::platform
