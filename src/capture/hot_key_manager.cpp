/*
 * Holds the process-wide set of global shortcuts. start installs the press handler and the
 * preferences listener once, then reloadShortcuts releases every grab and grabs the four
 * preference shortcuts under ids 1 to 4. Each press comes back through handleHotKey, which posts
 * the matching command. registered_ holds only the ids whose grab succeeded, so unregisterAll
 * releases exactly those. reloadShortcuts does nothing while stopped, so a preference change after
 * stop grabs nothing.
 */
#include "capture/hot_key_manager.h"

#include "capture/screen_recording_permission.h"
#include "platform/core/log.h"
#include "platform/core/notification_center.h"
#include "platform/input/hot_key_grabs.h"
#include "records/app_preferences.h"

namespace kestrova {

// Created on the first call; every later call returns the same object, which the press handler
// reaches through this accessor.
HotKeyManager& HotKeyManager::shared() {
    static HotKeyManager* instance = new HotKeyManager;
    return *instance;
}

void HotKeyManager::start() {
    if (isStarted_) return;
    isStarted_ = true;
    // handlerInstalled_ survives stop, so a start after a stop neither installs the press handler
    // nor connects the preferences signal again. A second connection would reload twice on every
    // change.
    if (!handlerInstalled_) {
        handlerInstalled_ = true;
        platform::HotKeyGrabs::shared().setPressHandler([](uint32_t id) { HotKeyManager::shared().handleHotKey(id); });
        connect(&AppPreferences::shared(), &AppPreferences::shortcutsChanged, this, [this] { reloadShortcuts(); });
    }
    reloadShortcuts();
}

void HotKeyManager::stop() {
    unregisterAll();
    isStarted_ = false;
}

void HotKeyManager::reloadShortcuts() {
    if (!isStarted_) return;
    unregisterAll();
    const AppPreferences& preferences = AppPreferences::shared();
    const HotKeyShortcut shortcuts[] = {preferences.startStopRecordingShortcut(),
                                        preferences.pauseResumeRecordingShortcut(),
                                        preferences.cancelRecordingShortcut(), preferences.toggleControlBarShortcut()};
    for (uint32_t position = 0; position < 4; ++position) {
        registerShortcut(shortcuts[position].keyCode, shortcuts[position].carbonModifiers, position);
    }
}

void HotKeyManager::unregisterAll() {
    for (uint32_t id : registered_) platform::HotKeyGrabs::shared().release(id);
    registered_.clear();
}

void HotKeyManager::registerShortcut(uint32_t keyCode, uint32_t carbonModifiers, uint32_t position) {
    // Ids start at 1: position 0 becomes id 1, matching the cases in handleHotKey.
    const uint32_t id = position + 1;
    // A key code above 0xffff does not fit the grab's 16-bit code, so it is reported as noSuchKey
    // without attempting the grab.
    const int status = keyCode <= 0xffff
                           ? platform::HotKeyGrabs::shared().grab(id, uint16_t(keyCode), carbonModifiers)
                           : platform::HotKeyGrabs::noSuchKey;
    if (status == 0) {
        registered_.insert(id);
        return;
    }
    // A failed grab also drops the id, so unregisterAll only releases grabs that were made.
    registered_.erase(id);
    platform::logLine(QStringLiteral("Failed to register hot key id=%1 status=%2").arg(id).arg(status));
}

void HotKeyManager::handleHotKey(uint32_t id) {
    auto& center = platform::NotificationCenter::shared();
    switch (id) {
    case 1: {
        // With no provider installed, recording counts as false.
        const bool recording = isRecording_ && isRecording_();
        // The control bar is brought forward before the toggle is posted, and only when nothing is
        // recording.
        if (!recording && presentControlBar_) presentControlBar_();
        center.post(commands::statusBarToggleRecording);
        break;
    }
    case 2: center.post(commands::statusBarTogglePause); break;
    case 3: center.post(commands::statusBarCancelRecording); break;
    case 4: center.post(commands::statusBarToggleControlBar); break;
    default: break;
    }
}

void HotKeyManager::setRecordingStateProvider(std::function<bool()> isRecording) {
    isRecording_ = std::move(isRecording);
}

void HotKeyManager::setControlBarPresenter(std::function<void()> presentControlBar) {
    presentControlBar_ = std::move(presentControlBar);
}

}  // namespace kestrova
