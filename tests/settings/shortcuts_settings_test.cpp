/*
 * Tests the Shortcuts tab against a real X display: key combinations are typed through XTest, and
 * the tests check what each row shows, what AppPreferences stores and which global hot keys fire.
 * ShortcutsTest shows the tab and waits for activation. It also wraps the click-to-capture and
 * type-and-wait steps; tests must call showTab before using row(). The three tests cover turning
 * pressed keys into stored shortcuts and their display text, resetting the four shortcuts durably,
 * and hot key registration, where a duplicate combination fails to register while the earlier
 * binding keeps firing.
 */
#include "capture/hot_key_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/login_item.h"
#include "platform/core/notification_center.h"
#include "platform/core/user_defaults.h"
#include "platform/input/input_xtest.h"
#include "records/app_preferences.h"
#include "settings/app_settings_view.h"
#include "settings/app_shortcut_row.h"
#include "settings/shortcuts_settings_view.h"
#include "settings_test_support.h"
#include "support/x_display_child.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
namespace ks = testing::keysym;

// The Shortcuts tab on the X display, driven by real key presses.
struct ShortcutsTest : ::testing::Test {
    testing::SettingsFixture fixture;
    testing::XTestDriver x;
    ShortcutsAppSettingsView* view = nullptr;

    void showTab() {
        QWidget* window = fixture.show(AppSettingsTab::shortcuts);
        // Real key events go to the active window, so keys typed before it activates would be
        // lost.
        ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == window; }));
        view = qobject_cast<ShortcutsAppSettingsView*>(SettingsWindowManager::shared().content()->selectedTabView());
        ASSERT_NE(view, nullptr);
    }
    // The index is cast to size_t without a bounds check. This is valid only after showTab has set
    // `view`.
    AppShortcutRow* row(int index) const { return view->rows()[size_t(index)]; }

    // Clicks the row's field and waits until its capture view has the keyboard.
    void startCapture(AppShortcutRow* target) {
        // A click puts the row into editing mode, and its field shows the "Type Shortcut…"
        // placeholder.
        QTest::mouseClick(target->field(), Qt::LeftButton);
        ASSERT_TRUE(target->isEditing());
        EXPECT_EQ(target->fieldText(), "Type Shortcut…");
        // The capture view is a child of the field, and key presses reach it only once it holds
        // focus.
        ASSERT_TRUE(testing::waitUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->parentWidget() == target->field();
        }));
    }
    // Presses the keys, then waits until the row is idle again (or `wait` passes).
    void press(AppShortcutRow* target, std::initializer_list<uint32_t> modifiers, uint32_t key,
               std::chrono::milliseconds wait = 2s) {
        x.type(modifiers, key);
        // The wait's result is ignored. For presses that are meant to keep capturing, the wait
        // simply times out, and the caller checks isEditing itself.
        testing::waitUntil([&] { return !target->isEditing(); }, wait);
    }
};

TEST_F(ShortcutsTest, PressedCombinationsBecomeTheShortcuts) {
    KESTROVA_RUN_ON_X_DISPLAY();
    showTab();
    AppPreferences& preferences = AppPreferences::shared();
    AppShortcutRow* startStop = row(0);
    // The start/stop row first shows its default, Shift+Super+R.
    EXPECT_EQ(startStop->fieldText(), "Shift+Super+R");
    startCapture(startStop);
    testing::saveScreenshot(SettingsWindowManager::shared().settingsWindow(), "settings_shortcuts_capturing");
    // This capture exists only for the screenshot; Escape ends it.
    press(startStop, {}, ks::escape);

    // Each case gives the keysyms held, the key pressed, the shortcut that should be stored, and
    // the text the row should show.
    struct Case {
        std::initializer_list<uint32_t> modifiers;
        uint32_t key;
        HotKeyShortcut expected;
        const char* shown;
    };
    // Stored with the glyphs, shown with Linux's key names, the modifiers
    // always Ctrl, Alt, Shift, Super.
    const Case cases[] = {
        {{ks::superL, ks::shiftL}, 'r', {15, 768, "⌘⇧R"}, "Shift+Super+R"},
        {{ks::controlL, ks::altL}, 'r', {15, 6144, "⌥⌃R"}, "Ctrl+Alt+R"},
        {{ks::superL}, ks::escape, {53, 256, "⌘Escape"}, "Super+Escape"},
        {{}, 'a', {0, 0, "A"}, "A"},
        {{ks::controlL, ks::altL, ks::shiftL, ks::superL}, 'k', {40, 6912, "⌘⇧⌥⌃K"}, "Ctrl+Alt+Shift+Super+K"},
        {{ks::shiftL}, ' ', {49, 512, "⇧Space"}, "Shift+Space"},
        {{ks::controlL}, ks::returnKey, {36, 4096, "⌃Return"}, "Ctrl+Enter"},
        {{ks::altL}, ks::backSpace, {51, 2048, "⌥Delete"}, "Alt+Backspace"},
    };
    for (const Case& c : cases) {
        startCapture(startStop);
        press(startStop, c.modifiers, c.key);
        // Super was pressed before Shift in the first case, yet "Shift+Super+R" is expected, so
        // display order does not follow press order.
        EXPECT_FALSE(startStop->isEditing()) << c.expected.display.toStdString();
        EXPECT_EQ(preferences.startStopRecordingShortcut(), c.expected) << c.expected.display.toStdString();
        EXPECT_EQ(startStop->fieldText(), c.shown);
        // The four-modifier case waits for a repaint and keeps a picture of how its modifiers are
        // ordered.
        if (c.expected.carbonModifiers == 6912) {
            testing::spinEventLoop(100ms);
            testing::saveScreenshot(SettingsWindowManager::shared().settingsWindow(), "settings_shortcuts_modifier_order");
        }
    }

    // Escape alone ends capturing and changes nothing; a lone modifier keeps capturing.
    const HotKeyShortcut kept = preferences.startStopRecordingShortcut();
    startCapture(startStop);
    // Shift alone with a 300 ms wait: the row keeps editing, so the wait times out and the
    // placeholder stays.
    press(startStop, {}, ks::shiftL, 300ms);
    EXPECT_TRUE(startStop->isEditing());
    EXPECT_EQ(startStop->fieldText(), "Type Shortcut…");
    press(startStop, {}, ks::escape);
    EXPECT_FALSE(startStop->isEditing());
    // `kept` is the shortcut stored by the last table case, so Escape left it untouched.
    EXPECT_EQ(preferences.startStopRecordingShortcut(), kept);
    EXPECT_EQ(startStop->fieldText(), "Alt+Backspace");
}

TEST_F(ShortcutsTest, ResetRestoresTheDefaultsDurably) {
    KESTROVA_RUN_ON_X_DISPLAY();
    AppPreferences& preferences = AppPreferences::shared();
    // Non-default shortcuts are stored before the tab shows. The spin lets their signals pass
    // before the counters connect, so the counts below cover only the reset.
    preferences.setStartStopRecordingShortcut({0, 0, "A"});
    preferences.setToggleControlBarShortcut({40, 256, "⌘K"});
    testing::spinEventLoop(30ms);
    showTab();
    int saves = 0, reloads = 0;
    // `changed` counts saves and `shortcutsChanged` counts reloads. Resetting four shortcuts is
    // expected to give four of each.
    QObject::connect(&preferences, &AppPreferences::changed, [&] { ++saves; });
    QObject::connect(&preferences, &AppPreferences::shortcutsChanged, [&] { ++reloads; });

    QPushButton* reset = nullptr;
    // The button is found by its text. If several buttons matched, the last one would be kept.
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == "Reset to Defaults") reset = button;
    }
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_TRUE(testing::waitUntil([&] { return reloads == 4; }));
    EXPECT_EQ(saves, 4);
    const QStringList shown{row(0)->fieldText(), row(1)->fieldText(), row(2)->fieldText(), row(3)->fieldText()};
    EXPECT_EQ(shown, (QStringList{"Shift+Super+R", "Shift+Super+P", "Shift+Super+Escape", "Shift+Super+C"}));

    auto& loginItem = platform::LoginItem::shared();
    // A separate AppPreferences over the same defaults reads only what was written. This shows the
    // reset was saved, not merely held in memory.
    AppPreferences reloaded(platform::UserDefaults::shared(), loginItem);
    EXPECT_EQ(reloaded.startStopRecordingShortcut(), AppPreferences::defaultShortcuts()[0]);
    EXPECT_EQ(reloaded.toggleControlBarShortcut(), AppPreferences::defaultShortcuts()[3]);
}

// A new shortcut works at once as a global hot key; one that another
// shortcut already holds is refused with a message, and the first keeps working.
TEST_F(ShortcutsTest, NewShortcutsAreGlobalHotKeysAndDuplicatesAreRefused) {
    KESTROVA_RUN_ON_X_DISPLAY();
    showTab();
    // Started after the tab shows, so the current shortcuts are registered as global hot keys.
    HotKeyManager::shared().start();
    QStringList posted;
    for (const QString& name : {commands::statusBarToggleRecording, commands::statusBarTogglePause}) {
        // The observers are tied to `view` and record the name of each command posted.
        platform::NotificationCenter::shared().observe(name, view, [&posted, name](const QVariantMap&) { posted << name; });
    }

    startCapture(row(0));
    press(row(0), {ks::superL, ks::shiftL}, 'g');
    // Super+Shift+G is stored for start/stop.
    ASSERT_EQ(AppPreferences::shared().startStopRecordingShortcut(), (HotKeyShortcut{5, 768, "⌘⇧G"}));
    testing::spinEventLoop(50ms);  // the hot keys re-register on a later turn
    x.type({ks::superL, ks::shiftL}, 'g');
    // Typing the new combination must post exactly one command, the recording toggle.
    ASSERT_TRUE(testing::waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList{commands::statusBarToggleRecording});

    // The same combination for pause. The key itself now reaches the hot key,
    // not the window, so the row is handed the press it would have seen.
    posted.clear();
    ::testing::internal::CaptureStdout();
    startCapture(row(1));
    // XCB_MOD_MASK_4 together with Shift is the X modifier state for Super+Shift. translateX11Key
    // turns the keycode and state into the event the row handles, just as a real press would.
    row(1)->handleKeyDown(platform::translateX11Key(x.keycodeFor('g'), XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT));
    // The duplicate is still stored in preferences; the refusal happens only at hot key
    // registration.
    EXPECT_EQ(AppPreferences::shared().pauseResumeRecordingShortcut(), (HotKeyShortcut{5, 768, "⌘⇧G"}));
    testing::spinEventLoop(50ms);
    const std::string output = ::testing::internal::GetCapturedStdout();
    // The log names id 2 as failing, and 2 is the only one of ids 1 to 4 left unregistered.
    EXPECT_NE(output.find("Failed to register hot key id=2 status=10"), std::string::npos) << output;
    EXPECT_EQ(HotKeyManager::shared().registeredIds(), (std::set<uint32_t>{1, 3, 4}));

    x.type({ks::superL, ks::shiftL}, 'g');
    ASSERT_TRUE(testing::waitUntil([&] { return !posted.isEmpty(); }));
    // The extra spin gives any late second post time to arrive before only the recording toggle is
    // accepted.
    testing::spinEventLoop(100ms);
    EXPECT_EQ(posted, QStringList{commands::statusBarToggleRecording});
    // The hot keys are stopped so their global registration does not outlive the test.
    HotKeyManager::shared().stop();
}

}  // namespace
}  // namespace kestrova
