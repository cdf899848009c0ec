/*
 * Tests KeyboardEventTracker, which keeps the keys typed while recording as lists of modifier
 * symbols followed by a key name. The pure tests check the key-code names and which events
 * handleKeyDown keeps. The display tests type through XTest and check pause, resume, repeated
 * start and stop, and the log lines. They also check that presses of the app's own hot keys,
 * registered from AppPreferences through HotKeyManager, stay out of the track.
 */
#include "capture/hot_key_manager.h"
#include "capture/keyboard_event_tracker.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "platform/input/input_xtest.h"
#include "platform/input/key_map.h"
#include "records/app_preferences.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
namespace ks = testing::keysym;
namespace mod = platform::EventModifier;

TEST(InputKeyboardEventTracker, NamesKeyCodes) {
    const std::pair<uint16_t, const char*> names[] = {
        {0, "A"},       {8, "C"},    {18, "1"},      {24, "="},  {36, "Enter"}, {42, "\\"}, {48, "Tab"},
        {49, "Space"},  {50, "`"},   {51, "⌫"},      {53, "Esc"}, {96, "F5"},   {103, "F11"}, {109, "F10"},
        {111, "F12"},   {117, "Delete"}, {118, "F4"}, {120, "F2"}, {122, "F1"},  {123, "←"},  {126, "↑"}};
    for (const auto& [code, name] : names) {
        EXPECT_EQ(KeyboardEventTracker::keyNameForKeyCode(code), QString::fromUtf8(name)) << code;
    }
    // Codes missing from the name table give nullopt, 83 among them, which the filter test treats
    // as a keypad digit.
    for (uint16_t code : {10, 52, 54, 83, 95, 102, 110, 119, 121, 127, 200}) {
        EXPECT_EQ(KeyboardEventTracker::keyNameForKeyCode(code), std::nullopt) << code;
    }
}

// Builds a key-down event holding only a key code and modifier flags. The code may be nullopt, for
// an event with no key code.
platform::KeyDownEvent key(std::optional<uint16_t> code, uint64_t flags = 0) {
    platform::KeyDownEvent event;
    event.virtualKeyCode = code;
    event.modifierFlags = flags;
    return event;
}

TEST(InputKeyboardEventTracker, KeepsShortcutsAndTypingOnly) {
    struct Case {
        platform::KeyDownEvent event;
        QStringList keys;  // empty: dropped
    };
    // Only entries with a non-empty keys list are expected in the track. Esc (53), ← (123) and F5
    // (96) alone are dropped, as is a code without a name even with a modifier. Plain letters,
    // Tab, Space, Delete, ⌫ and Enter are kept, and modifier symbols come first, with ⌃ before ⌥
    // before ⌘.
    const Case cases[] = {
        {key(8, mod::command), {"⌘", "C"}},
        {key(40, mod::control | mod::option | mod::command), {"⌃", "⌥", "⌘", "K"}},
        {key(0, mod::shift), {"⇧", "A"}},
        {key(0), {"A"}},
        {key(53), {}},
        {key(123), {}},
        {key(96), {}},
        {key(48, mod::shift), {"⇧", "Tab"}},
        {key(49, mod::option), {"⌥", "Space"}},
        {key(117), {"Delete"}},
        {key(51), {"⌫"}},
        {key(36), {"Enter"}},
        {key(83), {}},                // a keypad digit has no name
        {key(83, mod::command), {}},  // modifiers alone
        {key(std::nullopt, mod::command), {}},
    };
    KeyboardEventTracker tracker;
    tracker.startTracking();
    for (const Case& c : cases) tracker.handleKeyDown(c.event);
    platform::KeyDownEvent repeat = key(0);
    // A repeat is dropped even for a key that would be kept, so it adds nothing to expected.
    repeat.isRepeat = true;
    tracker.handleKeyDown(repeat);
    const KeyboardTrackData track = tracker.stopTracking();

    std::vector<QStringList> expected;
    for (const Case& c : cases) {
        if (!c.keys.isEmpty()) expected.push_back(c.keys);
    }
    ASSERT_EQ(track.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(track.events[i].keys, expected[i]) << i;
        // Every kept event is given a duration of 0.5 s.
        EXPECT_EQ(track.events[i].duration, 0.5);
    }
}

TEST(InputKeyboardEventTracker, RecordsTypingOnTheDisplayUntilPausedOrStopped) {
    testing::XTestDriver x;
    KeyboardEventTracker tracker;
    ::testing::internal::CaptureStdout();
    tracker.startTracking();
    x.type({ks::superL}, 'c');
    x.type({ks::shiftL}, 'a');
    x.keyDown('b');
    x.keyDown('b');  // held down: recorded once
    x.keyUp('b');
    // Esc alone is dropped, so these presses yield four events: ⌘C, ⇧A, B and ⌃⌥⌘K.
    x.type({}, ks::escape);
    x.type({ks::controlL, ks::altL, ks::superL}, 'k');
    ASSERT_TRUE(testing::waitUntil([&] { return tracker.trackData().events.size() >= 4; }));
    testing::spinEventLoop(100ms);

    // While paused, q must not be recorded; the 150 ms lets its events arrive and be ignored.
    tracker.pauseTracking();
    x.type({}, 'q');
    testing::spinEventLoop(150ms);
    tracker.resumeTracking();
    x.type({}, ks::deleteKey);
    ASSERT_TRUE(testing::waitUntil([&] { return tracker.trackData().events.size() >= 5; }));

    tracker.startTracking();  // already tracking: keeps the track
    const KeyboardTrackData track = tracker.stopTracking();
    // A second stop must not log again, which the last check confirms.
    tracker.stopTracking();
    const std::string log = ::testing::internal::GetCapturedStdout();

    const std::vector<QStringList> expected = {
        {"⌘", "C"}, {"⇧", "A"}, {"B"}, {"⌃", "⌥", "⌘", "K"}, {"Delete"}};
    ASSERT_EQ(track.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(track.events[i].keys, expected[i]) << i;
        if (i > 0) { EXPECT_GE(track.events[i].timestamp, track.events[i - 1].timestamp); }
    }
    EXPECT_NE(log.find("KeyboardEventTracker: Started tracking with CGEventTap"), std::string::npos);
    EXPECT_NE(log.find("Captured Shortcut: "), std::string::npos);
    const auto stopped = log.find("KeyboardEventTracker: Stopped tracking. Events: 5");
    ASSERT_NE(stopped, std::string::npos);
    // The search begins 30 characters into the first stop message, past where its "Stopped
    // tracking" starts, so any hit comes from a second message.
    EXPECT_EQ(log.find("Stopped tracking", stopped + 30), std::string::npos) << "stopping twice logs once";
}

TEST(InputKeyboardEventTracker, LeavesKestrovasOwnHotKeysOut) {
    testing::ScopedXdgHome home;
    auto& preferences = AppPreferences::shared();
    preferences.setStartStopRecordingShortcut({15, 768, "⌘⇧R"});
    preferences.setPauseResumeRecordingShortcut({35, 768, "⌘⇧P"});
    // Cancel uses different modifiers from the other three, which shows that the filter follows
    // each shortcut's own setting.
    preferences.setCancelRecordingShortcut({12, 6144, "⌃⌥Q"});
    preferences.setToggleControlBarShortcut({8, 768, "⌘⇧C"});
    testing::spinEventLoop(50ms);
    HotKeyManager& hotKeys = HotKeyManager::shared();
    hotKeys.start();
    hotKeys.reloadShortcuts();
    ASSERT_EQ(hotKeys.registeredIds(), (std::set<uint32_t>{1, 2, 3, 4}));
    // Each hot key's command, the gate that its press has been handled.
    int commands = 0;
    QObject observer;
    for (const QString& name : {commands::statusBarToggleRecording, commands::statusBarTogglePause,
                                commands::statusBarCancelRecording, commands::statusBarToggleControlBar}) {
        platform::NotificationCenter::shared().observe(name, &observer, [&](const QVariantMap&) { ++commands; });
    }

    testing::XTestDriver x;
    KeyboardEventTracker tracker;
    tracker.startTracking();
    // Each hot key press both posts its command and is left out of the track.
    x.type({ks::superL, ks::shiftL}, 'p');  // pause
    x.type({}, 'a');
    // Start or stop, its modifiers let go while the grabbed key is still down.
    x.keyDown(ks::superL);
    x.keyDown(ks::shiftL);
    x.keyDown('r');
    x.keyUp(ks::shiftL);
    x.keyUp(ks::superL);
    x.keyUp('r');
    x.type({}, 'b');
    x.type({ks::controlL, ks::altL}, 'q');  // cancel, changed in the settings
    x.type({ks::controlL}, 'l');
    x.type({ks::superL, ks::shiftL}, 'c');  // show or hide the control bar
    x.type({ks::superL}, 'c');              // the same key with other modifiers is no hot key
    x.type({ks::shiftL}, 'q');
    // Four commands and five kept events are expected: A, B, ⌃L, ⌘C and ⇧Q.
    ASSERT_TRUE(testing::waitUntil([&] { return commands >= 4 && tracker.trackData().events.size() >= 5; }));
    testing::spinEventLoop(100ms);
    const KeyboardTrackData track = tracker.stopTracking();
    // Stops the shared manager so its grabs do not carry over into later tests.
    hotKeys.stop();

    EXPECT_EQ(commands, 4);
    const std::vector<QStringList> expected = {{"A"}, {"B"}, {"⌃", "L"}, {"⌘", "C"}, {"⇧", "Q"}};
    ASSERT_EQ(track.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(track.events[i].keys, expected[i]) << i;
}

}  // namespace
}  // namespace kestrova
