#include "platform/input/hot_key_grabs.h"
#include "platform/screen/xcb_handles.h"

#include "platform/core/dispatch.h"
#include "platform/input/key_map.h"
#include "platform/input/x_input_connection.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kestrova::platform {

namespace {

constexpr uint16_t kShortcutModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

}  // namespace

HotKeyGrabs& HotKeyGrabs::shared() {
    // Never destroyed: the reader thread may still deliver to it at exit.
    static HotKeyGrabs* instance = new HotKeyGrabs;
    return *instance;
}

HotKeyGrabs::HotKeyGrabs() {
    if (XInputConnection* connection = XInputConnection::shared()) {
        seesRawKeys_ = connection->hasXInput2();
        XInputConnection::Sinks sinks;
        sinks.rawKey = [this](const XInputConnection::KeyInput& key) {
            if (key.isPress) freshPresses_.insert(key.keycode);
        };
        sinks.grabbedKey = [this](const XInputConnection::KeyInput& key) {
            if (key.isPress) onGrabbedKey(key.keycode, key.state);
        };
        connection->addSinks(std::move(sinks));
    }
}

int HotKeyGrabs::grab(uint32_t id, uint16_t virtualKeyCode, uint32_t carbonModifiers) {
    release(id);
    XInputConnection* x = XInputConnection::shared();
    if (!x) return noDisplay;
    const std::optional<uint32_t> keysym = keysymForVirtualKeyCode(virtualKeyCode);
    const std::vector<xcb_keycode_t> keycodes = keysym ? x->keycodesForKeysym(*keysym) : std::vector<xcb_keycode_t>{};
    if (keycodes.empty()) return noSuchKey;

    const uint16_t modifiers = x11ModifiersForCarbonModifiers(carbonModifiers);
    if (isHeldByAnotherId(id, keycodes, modifiers)) return taken;
    const uint16_t numLock = x->numLockMask();
    std::vector<uint16_t> variants = {modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK)};
    if (numLock) {
        variants.push_back(modifiers | numLock);
        variants.push_back(modifiers | numLock | XCB_MOD_MASK_LOCK);
    }

    std::vector<Grab> done;
    int status = 0;
    for (xcb_keycode_t keycode : keycodes) {
        for (uint16_t variant : variants) {
            auto cookie = xcb_grab_key_checked(x->connection(), 1, x->root(), variant, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            XcbReply<xcb_generic_error_t> error(xcb_request_check(x->connection(), cookie));
            if (error) {
                status = error->error_code;
                break;
            }
            done.push_back({keycode, variant});
        }
        if (status) break;
    }
    if (status) {
        ungrab(done);
        return status;
    }
    std::lock_guard lock(mutex_);
    grabs_[id] = std::move(done);
    return 0;
}

bool HotKeyGrabs::isHeldByAnotherId(uint32_t id, const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers) {
    std::lock_guard lock(mutex_);
    for (const auto& [other, grabs] : grabs_) {
        if (other == id) continue;
        for (const Grab& grab : grabs) {
            if (grab.modifiers == modifiers && std::find(keycodes.begin(), keycodes.end(), grab.keycode) != keycodes.end())
                return true;
        }
    }
    return false;
}

bool HotKeyGrabs::isHotKey(xcb_keycode_t keycode, uint64_t modifierFlags) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, grabs] : grabs_) {
        for (const Grab& grab : grabs) {
            // Lock and NumLock variants name no modifier flag: they match too.
            if (grab.keycode == keycode && eventFlagsForX11Modifiers(grab.modifiers) == modifierFlags) return true;
        }
    }
    return false;
}

void HotKeyGrabs::release(uint32_t id) {
    std::vector<Grab> grabs;
    {
        std::lock_guard lock(mutex_);
        auto it = grabs_.find(id);
        if (it == grabs_.end()) return;
        grabs = std::move(it->second);
        grabs_.erase(it);
    }
    ungrab(grabs);
}

void HotKeyGrabs::ungrab(const std::vector<Grab>& grabs) {
    XInputConnection* x = XInputConnection::shared();
    if (!x || grabs.empty()) return;
    xcb_void_cookie_t last{};
    for (const Grab& grab : grabs)
        last = xcb_ungrab_key_checked(x->connection(), grab.keycode, x->root(), grab.modifiers);
    // A round trip: once released here, the server has let the keys go, so
    // another client grabbing one of them at once is not refused.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(x->connection(), last));
}

void HotKeyGrabs::setPressHandler(std::function<void(uint32_t)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void HotKeyGrabs::onGrabbedKey(xcb_keycode_t keycode, uint16_t state) {
    if (seesRawKeys_ && freshPresses_.erase(keycode) == 0) return;  // auto-repeat

    const uint16_t modifiers = state & kShortcutModifiers;
    std::optional<uint32_t> pressed;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, grabs] : grabs_) {
            for (const Grab& grab : grabs) {
                if (grab.keycode == keycode && (grab.modifiers & kShortcutModifiers) == modifiers) pressed = id;
            }
        }
    }
    if (!pressed) return;
    runOnMain([this, id = *pressed] {
        std::function<void(uint32_t)> handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        if (handler) handler(id);
    });
}

}  // namespace kestrova::platform
