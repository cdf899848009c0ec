#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <xcb/xproto.h>

#include "platform/core/clock.h"

namespace kestrova::platform {

enum class MouseButton { left, right };

// One left or right button going down anywhere on the desktop.
struct MouseDownEvent {
    MouseButton button = MouseButton::left;
    double time = monotonicSeconds();  // when the server saw the press, on the monotonic clock
};

// One key going down anywhere on the desktop.
struct KeyDownEvent {
    uint32_t keysym = 0;                     // the key's unshifted keysym
    std::optional<uint16_t> virtualKeyCode;  // see key_map.h; none for keys it does not know
    uint64_t modifierFlags = 0;              // EventModifier bits held at the press
    bool isRepeat = false;                   // the key was already down (auto-repeat)
    bool isOwnHotKey = false;                // one of Kestrova's own hot keys (hot_key_grabs.h): no
                                             // application receives it
    double time = monotonicSeconds();        // when the server saw the press, on the monotonic clock
};

// Global mouse-down and key-down monitors: they see input delivered to every
// application, read as XInput 2 raw events. Handlers run on the main thread,
// in a later turn of its event loop than the event's arrival; a handler whose
// monitor was removed in between is not called. Presses of modifier keys are
// not key-down events: their state travels in `modifierFlags`. Event times
// are the server's own stamps on the monotonic clock, so they do not depend
// on how soon Kestrova reads them.
class GlobalInputMonitor {
public:
    using MonitorId = uint64_t;

    static GlobalInputMonitor& shared();

    // Whether the display delivers global input events at all.
    bool isAvailable() const;

    // Nothing when global input cannot be read (no display, no XInput 2).
    std::optional<MonitorId> addMouseDownMonitor(std::function<void(const MouseDownEvent&)> handler);
    std::optional<MonitorId> addKeyDownMonitor(std::function<void(const KeyDownEvent&)> handler);
    void removeMonitor(MonitorId id);

private:
    GlobalInputMonitor();

    void onRawButton(uint32_t button, double time);
    void onRawKey(xcb_keycode_t keycode, uint32_t keysym, bool isPress, double time);
    // A key seen only through one of our own hot-key grabs: while a grab is
    // active the server routes the keyboard to it instead of the raw events.
    void onGrabbedKey(xcb_keycode_t keycode, uint32_t keysym, bool isPress);
    void noteKeyUp(xcb_keycode_t keycode);
    template <typename Event>
    void deliver(const Event& event);

    bool available_ = false;
    std::mutex mutex_;
    MonitorId nextId_ = 1;
    std::map<MonitorId, std::function<void(const MouseDownEvent&)>> mouseHandlers_;
    std::map<MonitorId, std::function<void(const KeyDownEvent&)>> keyHandlers_;

    // Reader-thread state: keys currently down and the modifiers they hold.
    std::set<xcb_keycode_t> keysDown_;
    std::map<xcb_keycode_t, uint64_t> modifiersDown_;
};

}  // namespace kestrova::platform
