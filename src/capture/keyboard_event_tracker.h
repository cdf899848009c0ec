#pragma once

#include "platform/input/global_input_monitor.h"
#include "records/keyboard_track_data.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

// Records the keystrokes made while a recording runs: each key-down anywhere
// on the desktop is named, prefixed with the glyphs of the held modifiers, and
// kept when it is a shortcut or plain typing. Held keys repeating and
// presses of Kestrova's own hot keys are not recorded. Times are seconds on the monotonic clock since the start; a pause
// does not move the start. Start and stop run on the main thread; pause and
// resume may be called from any thread.
class KeyboardEventTracker : public QObject {
    Q_OBJECT
public:
    KeyboardEventTracker();
    ~KeyboardEventTracker() override;

    void startTracking();
    // Times are measured from `timeOrigin` on the monotonic clock (the capture
    // time of the first recorded frame) rather than from the start itself.
    void startTracking(double timeOrigin);
    KeyboardTrackData stopTracking();
    void pauseTracking();
    void resumeTracking();

    bool isTracking() const { return isTracking_; }
    const KeyboardTrackData& trackData() const { return trackData_; }

    // The display name of a virtual key code ("A", "Enter", "⌫", "F5", "←");
    // nothing for codes without a name.
    static std::optional<QString> keyNameForKeyCode(uint16_t keyCode);

    // One key-down as it arrives from the global input monitor.
    void handleKeyDown(const platform::KeyDownEvent& event);

private:
    void stopOnMain();

    KeyboardTrackData trackData_;
    std::optional<double> startTime_;
    bool isTracking_ = false;
    // The event source: the monitor while it exists, and whether it is enabled.
    std::optional<platform::GlobalInputMonitor::MonitorId> eventTap_;
    bool tapEnabled_ = false;
};

}  // namespace kestrova
