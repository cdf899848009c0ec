#include "platform/input/global_input_monitor.h"

#include "platform/core/dispatch.h"
#include "platform/input/hot_key_grabs.h"
#include "platform/input/key_map.h"
#include "platform/input/x_input_connection.h"

namespace kestrova::platform {

namespace {

// Virtual key codes of modifier keys (Command, Shift, Caps Lock, Option,
// Control and their right-hand twins, Function).
bool isModifierKey(uint16_t virtualKeyCode) {
    return virtualKeyCode >= 54 && virtualKeyCode <= 63;
}

}  // namespace

GlobalInputMonitor& GlobalInputMonitor::shared() {
    // Never destroyed: the reader thread may still deliver to it at exit.
    static GlobalInputMonitor* instance = new GlobalInputMonitor;
    return *instance;
}

GlobalInputMonitor::GlobalInputMonitor() {
    XInputConnection* connection = XInputConnection::shared();
    available_ = connection && connection->hasXInput2();
    if (!available_) return;
    XInputConnection::Sinks sinks;
    sinks.rawButtonPress = [this](const XInputConnection::ButtonInput& button) { onRawButton(button.button, button.time); };
    sinks.rawKey = [this](const XInputConnection::KeyInput& key) {
        onRawKey(key.keycode, key.keysym, key.isPress, key.time);
    };
    sinks.grabbedKey = [this](const XInputConnection::KeyInput& key) {
        onGrabbedKey(key.keycode, key.keysym, key.isPress);
    };
    connection->addSinks(std::move(sinks));
}

bool GlobalInputMonitor::isAvailable() const {
    return available_;
}

std::optional<GlobalInputMonitor::MonitorId> GlobalInputMonitor::addMouseDownMonitor(
    std::function<void(const MouseDownEvent&)> handler) {
    if (!available_) return std::nullopt;
    std::lock_guard lock(mutex_);
    const MonitorId id = nextId_++;
    mouseHandlers_.emplace(id, std::move(handler));
    return id;
}

std::optional<GlobalInputMonitor::MonitorId> GlobalInputMonitor::addKeyDownMonitor(
    std::function<void(const KeyDownEvent&)> handler) {
    if (!available_) return std::nullopt;
    std::lock_guard lock(mutex_);
    const MonitorId id = nextId_++;
    keyHandlers_.emplace(id, std::move(handler));
    return id;
}

void GlobalInputMonitor::removeMonitor(MonitorId id) {
    std::lock_guard lock(mutex_);
    mouseHandlers_.erase(id);
    keyHandlers_.erase(id);
}

void GlobalInputMonitor::onRawButton(uint32_t button, double time) {
    if (button == 1) deliver(MouseDownEvent{MouseButton::left, time});
    if (button == 3) deliver(MouseDownEvent{MouseButton::right, time});
}

void GlobalInputMonitor::noteKeyUp(xcb_keycode_t keycode) {
    keysDown_.erase(keycode);
    modifiersDown_.erase(keycode);
}

void GlobalInputMonitor::onGrabbedKey(xcb_keycode_t keycode, uint32_t keysym, bool isPress) {
    // Only the state: the press that started the grab came as a raw event too.
    if (!isPress) {
        noteKeyUp(keycode);
        return;
    }
    keysDown_.insert(keycode);
    if (const uint64_t flag = modifierFlagForKeysym(keysym)) modifiersDown_[keycode] = flag;
}

void GlobalInputMonitor::onRawKey(xcb_keycode_t keycode, uint32_t keysym, bool isPress, double time) {
    if (!isPress) {
        noteKeyUp(keycode);
        return;
    }
    const bool isRepeat = !keysDown_.insert(keycode).second;
    if (const uint64_t flag = modifierFlagForKeysym(keysym)) modifiersDown_[keycode] = flag;

    KeyDownEvent event;
    event.time = time;
    event.keysym = keysym;
    event.virtualKeyCode = virtualKeyCodeForKeysym(keysym);
    event.isRepeat = isRepeat;
    for (const auto& [code, flag] : modifiersDown_) event.modifierFlags |= flag;
    if (event.virtualKeyCode && isModifierKey(*event.virtualKeyCode)) return;
    event.isOwnHotKey = HotKeyGrabs::shared().isHotKey(keycode, event.modifierFlags);
    deliver(event);
}

template <typename Event>
void GlobalInputMonitor::deliver(const Event& event) {
    runOnMain([this, event] {
        std::vector<MonitorId> ids;
        {
            std::lock_guard lock(mutex_);
            if constexpr (std::is_same_v<Event, MouseDownEvent>) {
                for (const auto& entry : mouseHandlers_) ids.push_back(entry.first);
            } else {
                for (const auto& entry : keyHandlers_) ids.push_back(entry.first);
            }
        }
        for (MonitorId id : ids) {
            // Looked up again for each call: an earlier handler may have
            // removed this monitor.
            std::unique_lock lock(mutex_);
            if constexpr (std::is_same_v<Event, MouseDownEvent>) {
                auto it = mouseHandlers_.find(id);
                if (it == mouseHandlers_.end()) continue;
                auto handler = it->second;
                lock.unlock();
                handler(event);
            } else {
                auto it = keyHandlers_.find(id);
                if (it == keyHandlers_.end()) continue;
                auto handler = it->second;
                lock.unlock();
                handler(event);
            }
        }
    });
}

}  // namespace kestrova::platform
