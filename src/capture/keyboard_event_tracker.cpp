/*
 * Turns key-downs from the global input monitor into a keyboard track. startTracking installs a
 * key-down monitor on the main thread, and each event then goes through handleKeyDown, which
 * filters it, builds the list of modifier glyphs plus key name, and appends a KeyboardEvent.
 * stopTracking removes the monitor and returns a copy of the track. Pause and resume only flip
 * tapEnabled_, so the monitor stays installed and events during a pause are dropped in
 * handleKeyDown. Start, stop and the destructor wait for the main thread, while pause and resume
 * are queued to it when called elsewhere.
 */
#include "capture/keyboard_event_tracker.h"

#include "capture/mouse_event_tracking.h"
#include "platform/core/clock.h"
#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/input/key_map.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>

namespace kestrova {

namespace {

// Names of the virtual key codes 0 to 126; empty entries have no name.
constexpr std::array<const char*, 127> kKeyNames = {
    "A", "S", "D", "F", "H", "G", "Z", "X", "C", "V",                 // 0-9
    "",                                                               // 10
    "B", "Q", "W", "E", "R", "Y", "T",                                // 11-17
    "1", "2", "3", "4", "6", "5", "=", "9", "7", "-", "8", "0",       // 18-29
    "]", "O", "U", "[", "I", "P",                                     // 30-35
    "Enter",                                                          // 36
    "L", "J", "'", "K", ";",                                          // 37-41
    "\\",                                                             // 42
    ",", "/", "N", "M", ".",                                          // 43-47
    "Tab", "Space", "`", "⌫", "", "Esc",                              // 48-53
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 54-70
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",  // 71-87
    "", "", "", "", "", "", "", "",                                   // 88-95
    "F5", "F6", "F7", "F3", "F8", "F9",                               // 96-101
    "", "F11", "", "", "", "", "", "F10", "", "F12",                  // 102-111
    "", "", "", "", "", "Delete", "F4", "", "F2", "", "F1",           // 112-122
    "←", "→", "↓", "↑",                                               // 123-126
};

}  // namespace

KeyboardEventTracker::KeyboardEventTracker() {
    // Moving the object to the application's thread keeps its affinity with the thread where
    // runOnMainAndWait and runOnMain run its work, even when it is built on another thread.
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread()) moveToThread(app->thread());
}

KeyboardEventTracker::~KeyboardEventTracker() {
    // Stopping removes the key-down monitor before destruction; the monitor's callback also holds
    // a QPointer, which becomes null once the object is destroyed, so a late event is ignored.
    runOnMainAndWait([this] { stopOnMain(); });
}

std::optional<QString> KeyboardEventTracker::keyNameForKeyCode(uint16_t keyCode) {
    // Codes of 127 and above fall outside the table, and empty entries (such as 10, or 54 to 95)
    // have no name; for example, code 36 gives "Enter".
    if (keyCode >= kKeyNames.size() || kKeyNames[keyCode][0] == '\0') return std::nullopt;
    return QString::fromUtf8(kKeyNames[keyCode]);
}

void KeyboardEventTracker::startTracking() { startTracking(platform::monotonicSeconds()); }

void KeyboardEventTracker::startTracking(double timeOrigin) {
    runOnMainAndWait([this, timeOrigin] {
        // A second start while tracking keeps the existing start time, events and monitor.
        if (isTracking_) return;
        startTime_ = timeOrigin;
        isTracking_ = true;
        // Only the event list is reset here.
        trackData_.events.clear();
        // The callback captures a QPointer rather than this, so an event that arrives after the
        // tracker is gone does nothing.
        QPointer<KeyboardEventTracker> self(this);
        eventTap_ = platform::GlobalInputMonitor::shared().addKeyDownMonitor(
            [self](const platform::KeyDownEvent& event) {
                if (self) self->handleKeyDown(event);
            });
        // Without a monitor, isTracking_ is still true but tapEnabled_ stays false, so
        // handleKeyDown records nothing, resume cannot enable it and stop still works.
        if (eventTap_) {
            tapEnabled_ = true;
            platform::logLine(QStringLiteral("KeyboardEventTracker: Started tracking with CGEventTap"));
        } else {
            platform::logLine(QStringLiteral(
                "KeyboardEventTracker: Failed to create event tap. Please enable Input Monitoring permissions."));
        }
    });
}

KeyboardTrackData KeyboardEventTracker::stopTracking() {
    KeyboardTrackData result;
    runOnMainAndWait([this, &result] {
        stopOnMain();
        // The copy is taken after stopping, so it holds every event recorded until the monitor was
        // removed.
        result = trackData_;
    });
    return result;
}

void KeyboardEventTracker::stopOnMain() {
    if (!isTracking_) return;
    isTracking_ = false;
    tapEnabled_ = false;
    // The monitor is removed before its id is cleared; a later start installs a new one.
    if (eventTap_) platform::GlobalInputMonitor::shared().removeMonitor(*eventTap_);
    eventTap_.reset();
    platform::logLine(QStringLiteral("KeyboardEventTracker: Stopped tracking. Events: %1").arg(trackData_.events.size()));
}

void KeyboardEventTracker::pauseTracking() {
    QPointer<KeyboardEventTracker> self(this);
    auto pause = [self] {
        // Pause only disables recording and leaves the monitor installed, so resume needs no new
        // monitor.
        if (self && self->eventTap_) self->tapEnabled_ = false;
    };
    if (platform::isMainThread()) {
        pause();
    } else {
        platform::runOnMain(pause);
    }
}

void KeyboardEventTracker::resumeTracking() {
    QPointer<KeyboardEventTracker> self(this);
    auto resume = [self] {
        // Resuming after a stop does nothing, because isTracking_ is false then.
        if (self && self->isTracking_ && self->eventTap_) self->tapEnabled_ = true;
    };
    if (platform::isMainThread()) {
        resume();
    } else {
        platform::runOnMain(resume);
    }
}

void KeyboardEventTracker::handleKeyDown(const platform::KeyDownEvent& event) {
    // Kestrova's own hot keys (start, stop, pause, ...) are not part of what is recorded.
    if (!isTracking_ || !startTime_ || !tapEnabled_ || event.isRepeat || event.isOwnHotKey) return;
    // The timestamp is the event time minus the origin: with startTracking(timeOrigin), a key
    // pressed 2.5 s after that origin gets 2.5.
    const double time = event.time - *startTime_;

    QStringList keys;
    namespace modifier = platform::EventModifier;
    // Glyphs follow the fixed order control, option, shift, command, whatever order the keys were
    // pressed in.
    for (const uint64_t flag : {modifier::control, modifier::option, modifier::shift, modifier::command}) {
        if (event.modifierFlags & flag) keys << platform::modifierGlyph(flag);
    }
    // A key without a name, such as code 10, adds nothing and leaves only the modifier glyphs; the
    // tests below then decide whether that list is kept.
    if (event.virtualKeyCode) {
        if (const auto name = keyNameForKeyCode(*event.virtualKeyCode); name && !name->isEmpty()) keys << *name;
    }

    const bool isShortcut = isShortcutKeyCombination(keys);
    // A key list that neither test accepts is not recorded.
    if (!isShortcut && !isPlainTypingKeyCombination(keys)) return;

    KeyboardEvent recorded;
    recorded.timestamp = time;
    recorded.keys = keys;
    // Every recorded key gets the same fixed duration of 0.5 s.
    recorded.duration = 0.5;
    trackData_.events.push_back(recorded);
    // Only shortcuts are logged, so plain typing leaves no text in the log.
    if (isShortcut) {
        platform::logLine(QStringLiteral("Captured Shortcut: ") + keys.join(QStringLiteral(" + ")) +
                          QStringLiteral(" at ") + QString::asprintf("%.2f", time));
    }
}

}  // namespace kestrova
