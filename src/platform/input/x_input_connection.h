#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include "platform/input/server_time_map.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kestrova::platform {

// Kestrova's private connection to the X display for global input: XInput 2
// raw button and key events of all master devices, the key grabs of the
// global hot keys, the pointer and the cursor (XFixes tells it of every new
// cursor shown, so its name is known without asking). A reader thread waits for
// events; requests may be made from any thread at the same time (XCB is
// thread safe). The facades (GlobalInputMonitor, HotKeyGrabs, pointer
// queries) are the only users.
class XInputConnection {
public:
    // One raw key press or release, or a grabbed key, as read off the wire.
    struct KeyInput {
        xcb_keycode_t keycode = 0;
        uint32_t keysym = 0;
        bool isPress = true;
        uint16_t state = 0;        // core modifier state (grabbed keys only)
        double time = 0;           // when it happened, on the monotonic clock (the server's stamp mapped)
    };

    struct ButtonInput {
        uint32_t button = 0;
        double time = 0;           // when it was pressed, on the monotonic clock
    };

    struct Sinks {
        std::function<void(const KeyInput&)> rawKey;     // reader thread
        std::function<void(const ButtonInput&)> rawButtonPress;  // reader thread
        std::function<void(const KeyInput&)> grabbedKey; // reader thread
        std::function<void()> rawMotion;                 // reader thread; selected only once a sink wants it
    };

    // The connection, opened on first use; null when no X display can be
    // opened. Sinks are installed once by the facades through addSinks.
    static XInputConnection* shared();

    ~XInputConnection();

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    bool hasXInput2() const { return hasXInput2_; }
    bool hasXFixes() const { return hasXFixes_; }

    void addSinks(Sinks sinks);

    // The name of the cursor shown now ("left_ptr", "xterm", ...; empty for
    // a cursor without one), as the last cursor notification told; nothing
    // without XFixes. Any thread.
    std::optional<QString> cursorName() const;

    uint32_t keysymForKeycode(xcb_keycode_t keycode);
    std::vector<xcb_keycode_t> keycodesForKeysym(uint32_t keysym);
    // The modifier bit NumLock is mapped to (usually Mod2), 0 when none.
    uint16_t numLockMask();

private:
    XInputConnection(xcb_connection_t* connection, xcb_screen_t* screen);
    void selectRawEvents(bool withMotion);
    void readEvents();
    void dispatch(xcb_generic_event_t* event);
    // Asks the server for an event stamped with its time, for the map
    // between its clock and ours (reader thread).
    void requestServerTime();
    // What the server names `atom`; asked once per atom (reader thread).
    QString atomName(xcb_atom_t atom);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t wakeWindow_ = 0;
    uint8_t xinputOpcode_ = 0;
    bool hasXInput2_ = false;
    bool hasXFixes_ = false;
    uint8_t xfixesFirstEvent_ = 0;

    mutable std::mutex cursorMutex_;
    QString cursorName_;  // guarded by cursorMutex_
    std::unordered_map<xcb_atom_t, QString> atomNames_;  // reader thread only

    std::mutex keySymbolsMutex_;
    xcb_key_symbols_t* keySymbols_ = nullptr;

    std::mutex sinksMutex_;
    // Replaced whole by addSinks, so an event takes it without copying the sinks.
    std::shared_ptr<const std::vector<Sinks>> sinks_ = std::make_shared<const std::vector<Sinks>>();
    bool motionSelected_ = false;  // guarded by sinksMutex_

    ServerTimeMap serverTime_;  // reader thread only

    std::thread reader_;
};

}  // namespace kestrova::platform
