#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <xcb/xproto.h>

namespace kestrova::platform {

// System-wide hot keys as passive key grabs on the root window. A shortcut is
// given as stored: a virtual key code (key_map.h) and a Carbon-style modifier
// mask. Each is grabbed as it is and with Lock and NumLock held, so Caps Lock
// or NumLock do not disable it. Auto-repeat of a held hot key does not press
// it again.
class HotKeyGrabs {
public:
    // A key code this keyboard has no key for.
    static constexpr int noSuchKey = -1;
    static constexpr int noDisplay = -2;
    // X's BadAccess: the combination is held by another client, or by
    // another id of ours (which X would let us grab twice without a word).
    static constexpr int taken = 10;

    static HotKeyGrabs& shared();

    // Grabs the shortcut under `id`, replacing what `id` held. Returns 0 on
    // success, else `taken` when another id or another client holds the
    // combination, another X error code of the refused grab, noSuchKey or
    // noDisplay; nothing stays grabbed for `id` on failure.
    int grab(uint32_t id, uint16_t virtualKeyCode, uint32_t carbonModifiers);
    void release(uint32_t id);

    // Whether pressing the key with X key code `keycode` while the modifiers
    // `modifierFlags` (EventModifier bits) are held presses one of the hot
    // keys grabbed now. Any thread.
    bool isHotKey(xcb_keycode_t keycode, uint64_t modifierFlags);

    // Called on the main thread, in a later event-loop turn, with the id of
    // each hot key pressed.
    void setPressHandler(std::function<void(uint32_t id)> handler);

private:
    struct Grab {
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };

    HotKeyGrabs();
    void ungrab(const std::vector<Grab>& grabs);
    bool isHeldByAnotherId(uint32_t id, const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers);
    void onGrabbedKey(xcb_keycode_t keycode, uint16_t state);

    std::mutex mutex_;
    std::map<uint32_t, std::vector<Grab>> grabs_;
    std::function<void(uint32_t)> handler_;

    // Reader-thread state for auto-repeat: the keys physically pressed (raw
    // presses) that no grabbed press has answered yet. The server's repeats
    // reach grabs as further presses without a raw press of their own.
    bool seesRawKeys_ = false;
    std::set<xcb_keycode_t> freshPresses_;
};

}  // namespace kestrova::platform
