/*
 * Exercises the shared HotKeyManager against a real X display and checks which command
 * notifications each key press posts. SetUp writes four shortcuts into AppPreferences, lets the
 * event loop run, then starts the manager and reloads, so ids 1 to 4 are grabbed. Presses are
 * typed through the XTest driver, and CommandLog records the resulting notifications in arrival
 * order for the tests to compare. TearDown clears the recording-state provider and the control-bar
 * presenter, because the manager outlives each test and would otherwise keep lambdas that capture
 * a finished test's locals.
 */
#include "capture/hot_key_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "platform/input/input_xtest.h"
#include "records/app_preferences.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
namespace ks = testing::keysym;

// Observes the four command notifications.
class CommandLog : public QObject {
public:
    // Registers one observer per command, with this object as owner. Each lambda captures name by
    // value, so every entry in posted says which notification fired.
    CommandLog() {
        for (const QString& name : {commands::statusBarToggleRecording, commands::statusBarTogglePause,
                                    commands::statusBarCancelRecording, commands::statusBarToggleControlBar}) {
            platform::NotificationCenter::shared().observe(name, this,
                                                           [this, name](const QVariantMap&) { posted << name; });
        }
    }
    // Command names in the order they were posted. Tests clear it between steps so that each check
    // covers one press.
    QStringList posted;
};

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& preferences = AppPreferences::shared();
        preferences.setStartStopRecordingShortcut({15, 768, "⌘⇧R"});
        preferences.setPauseResumeRecordingShortcut({35, 768, "⌘⇧P"});
        preferences.setCancelRecordingShortcut({53, 768, "⌘⇧Escape"});
        preferences.setToggleControlBarShortcut({8, 768, "⌘⇧C"});
        // Gives queued preference-change handling a chance to run before start and reloadShortcuts
        // read the shortcuts.
        testing::spinEventLoop(50ms);
        HotKeyManager::shared().start();
        // A second start is a no-op on the already started shared manager (see the test below), so
        // reloadShortcuts is the call that applies the shortcuts just written.
        HotKeyManager::shared().reloadShortcuts();
    }
    // The manager is shared, so the lambdas set by a test must not stay in it once that test's
    // locals are gone.
    void TearDown() override {
        HotKeyManager::shared().setRecordingStateProvider(nullptr);
        HotKeyManager::shared().setControlBarPresenter(nullptr);
    }
    // Holds left Super and left Shift while typing keysym, the modifiers that all four shortcuts
    // set up here use.
    void pressSuperShift(uint32_t keysym) { x.type({ks::superL, ks::shiftL}, keysym); }

    testing::ScopedXdgHome home;
    testing::XTestDriver x;
    CommandLog log;
};

TEST_F(HotKeyTest, EachShortcutPostsItsCommand) {
    auto& manager = HotKeyManager::shared();
    EXPECT_TRUE(manager.isStarted());
    // Ids follow the order start/stop, pause/resume, cancel, control bar. Later tests rely on id 1
    // being start/stop.
    EXPECT_EQ(manager.registeredIds(), (std::set<uint32_t>{1, 2, 3, 4}));
    manager.start();  // a second start changes nothing
    EXPECT_EQ(manager.registeredIds(), (std::set<uint32_t>{1, 2, 3, 4}));

    pressSuperShift('r');
    pressSuperShift('p');
    pressSuperShift(ks::escape);
    pressSuperShift('c');
    x.type({ks::shiftL}, 'r');  // not a shortcut
    // After four posts, a further 100 ms lets a wrongly posted fifth command from the Shift+R
    // press show up in the comparison.
    ASSERT_TRUE(testing::waitUntil([&] { return log.posted.size() >= 4; }));
    testing::spinEventLoop(100ms);
    EXPECT_EQ(log.posted, (QStringList{commands::statusBarToggleRecording, commands::statusBarTogglePause,
                                       commands::statusBarCancelRecording, commands::statusBarToggleControlBar}));
}

TEST_F(HotKeyTest, StartStopBringsTheControlBarForwardOnlyWhenNotRecording) {
    auto& manager = HotKeyManager::shared();
    bool recording = true;
    int presented = 0;
    // While the provider reports recording, id 1 posts only the command and the presenter is not
    // called.
    manager.setRecordingStateProvider([&] { return recording; });
    manager.setControlBarPresenter([&] {
        ++presented;
        EXPECT_TRUE(log.posted.isEmpty()) << "the control bar comes before the command";
    });
    manager.handleHotKey(1);
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(log.posted, QStringList{commands::statusBarToggleRecording});

    log.posted.clear();
    recording = false;
    manager.handleHotKey(1);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(log.posted, QStringList{commands::statusBarToggleRecording});

    log.posted.clear();
    // Ids 0 and 5 lie outside the registered 1 to 4 and must post nothing.
    manager.handleHotKey(0);
    manager.handleHotKey(5);
    EXPECT_TRUE(log.posted.isEmpty());
}

TEST_F(HotKeyTest, ChangedShortcutsAreRegisteredAfresh) {
    // Swap start/stop and pause: the moved shortcut works at once.
    auto& preferences = AppPreferences::shared();
    preferences.setStartStopRecordingShortcut({35, 768, "⌘⇧P"});
    preferences.setPauseResumeRecordingShortcut({15, 768, "⌘⇧R"});
    testing::spinEventLoop(50ms);
    // Super+Shift+R is now the pause shortcut, so togglePause is expected, not toggleRecording.
    pressSuperShift('r');
    ASSERT_TRUE(testing::waitUntil([&] { return !log.posted.isEmpty(); }));
    // Waits a little longer so that a second, stale post from the old registration would be
    // caught.
    testing::spinEventLoop(50ms);
    EXPECT_EQ(log.posted, QStringList{commands::statusBarTogglePause});
}

TEST_F(HotKeyTest, RefusedShortcutIsLoggedAndOthersStay) {
    auto& manager = HotKeyManager::shared();
    // Drops the manager's own grabs first, so the driver's grab below is the only holder of
    // Super+Shift+R.
    manager.unregisterAll();
    // Another client holds Super+Shift+R.
    const xcb_keycode_t r = x.keycodeFor('r');
    // Grabs the key on the root window through the driver's connection with the same modifiers, so
    // the manager's later grab of it is refused.
    xcb_grab_key(x.connection(), 1, x.screen()->root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT, r, XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    x.sync();

    ::testing::internal::CaptureStdout();
    // Registration failures are reported on stdout, so the reload is wrapped in a capture. The id
    // in the message is the start/stop shortcut.
    manager.reloadShortcuts();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Failed to register hot key id=1 status=10"), std::string::npos) << output;
    // The refused id is missing from registeredIds, while the other three still register.
    EXPECT_EQ(manager.registeredIds(), (std::set<uint32_t>{2, 3, 4}));

    // Releases the external grab so that later tests can register id 1 again.
    xcb_ungrab_key(x.connection(), r, x.screen()->root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
    x.sync();
}

TEST_F(HotKeyTest, StopReleasesTheGrabs) {
    auto& manager = HotKeyManager::shared();
    // stop both clears the started flag and drops every registered id.
    manager.stop();
    EXPECT_FALSE(manager.isStarted());
    EXPECT_TRUE(manager.registeredIds().empty());
    // Free again for other clients, and a press posts nothing.
    const xcb_keycode_t c = x.keycodeFor('c');
    // A checked grab from the driver's connection returns no error only if nobody still holds
    // Super+Shift+C.
    xcb_generic_error_t* error = xcb_request_check(
        x.connection(), xcb_grab_key_checked(x.connection(), 1, x.screen()->root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT,
                                             c, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr);
    // xcb_request_check returns an allocated error for the caller to free; std::free on nullptr
    // does nothing.
    std::free(error);
    xcb_ungrab_key(x.connection(), c, x.screen()->root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
    x.sync();
    // The pause shortcut is pressed while the manager is stopped, and 150 ms is given for any
    // stray post to arrive.
    pressSuperShift('p');
    testing::spinEventLoop(150ms);
    EXPECT_TRUE(log.posted.isEmpty());

    // A shortcut change while stopped registers nothing; start registers the current four.
    AppPreferences::shared().setCancelRecordingShortcut({12, 768, "⌘⇧Q"});
    testing::spinEventLoop(50ms);
    // Changing a shortcut while stopped must register nothing. The next start registers all four
    // from the current preferences, including the changed cancel shortcut that Super+Shift+Q now
    // triggers.
    EXPECT_TRUE(manager.registeredIds().empty());
    manager.start();
    EXPECT_EQ(manager.registeredIds(), (std::set<uint32_t>{1, 2, 3, 4}));
    pressSuperShift('q');
    ASSERT_TRUE(testing::waitUntil([&] { return !log.posted.isEmpty(); }));
    EXPECT_EQ(log.posted, QStringList{commands::statusBarCancelRecording});
}

}  // namespace
}  // namespace kestrova
