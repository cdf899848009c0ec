#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <set>

namespace kestrova {

// The four system-wide shortcuts of the preferences: start or stop
// recording (id 1), pause or resume (2), cancel (3), show or hide the control
// bar (4). A press posts the matching command notification on the main
// thread. The shortcuts are X key grabs (platform/input/hot_key_grabs.h);
// they follow the preferences whenever a shortcut changes.
//
// Two hooks tie it to the rest of the application without depending on it:
// the recording engine tells whether a recording runs (`setRecordingStateProvider`),
// and the application shell, when start or stop is pressed while nothing is
// recording, runs its permission gate and brings the control bar forward
// (`setControlBarPresenter`). Without hooks, nothing is recording and there is
// no control bar to bring forward.
class HotKeyManager : public QObject {
    Q_OBJECT
public:
    static HotKeyManager& shared();

    // Starts listening for presses and registers the current shortcuts. A
    // second call does nothing.
    void start();
    // Releases every shortcut; presses are no longer heard until the next start.
    void stop();
    // Replaces every registered shortcut with the four current preferences;
    // nothing before start.
    void reloadShortcuts();
    // Releases every registered shortcut.
    void unregisterAll();
    // Registers one shortcut under id `position` + 1; a refusal writes
    // "Failed to register hot key id=<id> status=<status>".
    void registerShortcut(uint32_t keyCode, uint32_t carbonModifiers, uint32_t position);
    // Performs the action of a pressed hot key.
    void handleHotKey(uint32_t id);

    bool isStarted() const { return isStarted_; }
    const std::set<uint32_t>& registeredIds() const { return registered_; }

    void setRecordingStateProvider(std::function<bool()> isRecording);
    void setControlBarPresenter(std::function<void()> presentControlBar);

private:
    HotKeyManager() = default;

    bool isStarted_ = false;
    bool handlerInstalled_ = false;
    std::set<uint32_t> registered_;
    std::function<bool()> isRecording_;
    std::function<void()> presentControlBar_;
};

}  // namespace kestrova
