/*
 * Tests the permissions onboarding manager and the screen recording permission flow, using
 * injected checks, alert presenters, settings openers and content sources. The manager takes five
 * permission answers as callbacks and counts the projects folder as a sixth, and refreshStatus
 * reads them all again. ScreenRecordingPermission and ScreenCaptureManager are shared instances,
 * so each test that installs a hook on them clears it again at its end. Effects that come later,
 * such as a delayed refresh or an alert, are awaited with waitUntil or spinEventLoop.
 */
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_capture_manager.h"
#include "capture/screen_recording_permission.h"
#include "records/app_preferences.h"
#include "records/app_state.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>

namespace kestrova {
namespace {

using testing::waitUntil;

// Permission checks whose answers a test sets.
struct FakeChecks {
    // Every answer starts as granted, so a test turns off only the one it examines.
    bool screen = true, camera = true, microphone = true, accessibility = true, input = true;
    // Each lambda captures this and reads its field when called, so a field changed after the
    // manager is built is seen at the next refresh; the FakeChecks object must outlive the
    // manager.
    PermissionsOnboardingManager::Checks checks() {
        return {[this] { return screen; }, [this] { return camera; }, [this] { return microphone; },
                [this] { return accessibility; }, [this] { return input; }};
    }
};

TEST(OnboardingManager, PublishesTheRealStatesAtOnceAndNeedsAllSix) {
    testing::ScopedXdgHome home;
    // The folder sits two levels under a fresh home and does not exist yet, so its creation can be
    // observed below.
    AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString((home.root() / "a/b/Projects").string()));
    FakeChecks fake;
    fake.microphone = false;
    // Construction publishes the states at once, AppState included, with no explicit refresh.
    PermissionsOnboardingManager manager(fake.checks());
    EXPECT_TRUE(manager.screenRecordingGranted());
    EXPECT_FALSE(manager.microphoneGranted());
    EXPECT_FALSE(AppState::shared().hasMicrophonePermission());
    EXPECT_TRUE(manager.projectsFolderGranted());
    EXPECT_TRUE(QDir(QString::fromStdString((home.root() / "a/b/Projects").string())).exists())
        << "a refresh creates the missing folder";
    EXPECT_FALSE(manager.allPermissionsGranted());

    // Turns off each remaining check on its own while the others stay on, showing that any single
    // refusal blocks the whole set.
    for (bool* flag : {&fake.screen, &fake.camera, &fake.accessibility, &fake.input}) {
        fake.microphone = true;
        *flag = false;
        manager.refreshStatus();
        EXPECT_FALSE(manager.allPermissionsGranted());
        *flag = true;
    }
    // With every flag restored, all six are granted again.
    manager.refreshStatus();
    EXPECT_TRUE(manager.allPermissionsGranted());

    // Without a bookmark, a sandbox marker makes the folder not granted.
    qputenv("APP_SANDBOX_CONTAINER_ID", "x");
    manager.refreshStatus();
    EXPECT_FALSE(manager.projectsFolderGranted());
    // The folder's grant is worked out again on each refresh, so removing the variable brings it
    // back.
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    manager.refreshStatus();
    EXPECT_TRUE(manager.projectsFolderGranted());
}

TEST(OnboardingManager, ScreenRecordingRequestMarksAskedAndRefreshesLater) {
    testing::ScopedXdgHome home;
    ScreenRecordingPermission& permission = ScreenRecordingPermission::shared();
    int settingsOpened = 0;
    permission.setSettingsOpener([&] { ++settingsOpened; });
    permission.setAccessCheck([] { return false; });
    FakeChecks fake;
    PermissionsOnboardingManager manager(fake.checks());
    // This is set after construction, so the published screen state is still the earlier granted
    // one.
    fake.screen = false;
    EXPECT_FALSE(permission.hasAsked());
    // The request marks the permission as asked at once and schedules a refresh, which then reads
    // the fake's refusal.
    manager.requestScreenRecording();
    EXPECT_TRUE(permission.hasAsked());
    EXPECT_TRUE(manager.screenRecordingGranted()) << "the flags change only at the next refresh";
    // The delayed refresh is given at most two seconds.
    EXPECT_TRUE(waitUntil([&] { return !manager.screenRecordingGranted(); }, std::chrono::seconds(2)));
    EXPECT_EQ(settingsOpened, 1);
    // These calls clear the hooks installed above on the shared instance so later tests do not
    // call them.
    permission.setAccessCheck({});
    permission.setSettingsOpener({});
}

TEST(ScreenRecordingPermissionFlow, AsksFirstThenAlertsOncePerLaunch) {
    testing::ScopedXdgHome home;
    ScreenRecordingPermission& permission = ScreenRecordingPermission::shared();
    // The once-per-launch flag is a plain member; it is reset here so an alert from an earlier
    // test cannot suppress this one.
    permission.didShowSettingsAlert = false;
    bool granted = false;
    int checks = 0;
    // Counts each call of the injected check and answers with the local granted value.
    permission.setAccessCheck([&] {
        ++checks;
        return granted;
    });
    std::vector<PermissionAlert> alerts;
    int settingsOpened = 0;
    permission.setSettingsOpener([&] { ++settingsOpened; });
    permission.setAlertPresenter([&](const PermissionAlert& alert) {
        alerts.push_back(alert);
        return 0;  // "Open Settings"
    });

    // Granted: nothing at all, not even the flag.
    granted = true;
    permission.ensurePermission();
    EXPECT_FALSE(permission.hasAsked());

    // First failure ever: the request, no alert until it is refused.
    granted = false;
    permission.ensurePermission();
    // The first failure sends the request and shows no alert on the spot; the alert arrives in a
    // later turn.
    EXPECT_TRUE(alerts.empty());
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_TRUE(permission.hasAsked());
    EXPECT_EQ(alerts.front().messageText, QStringLiteral("Screen Recording Permission Required"));
    EXPECT_EQ(alerts.front().informativeText,
              QStringLiteral("Kestrova needs to read the X display to list and capture displays and windows.\n\n"
                             "Log in to an X11 session (at the login screen, choose a session “on Xorg”) and start "
                             "Kestrova there."));
    EXPECT_EQ(alerts.front().buttons, QStringList({"Open Settings", "Later"}));
    // The presenter answered with button 0, so settings were opened exactly once.
    EXPECT_EQ(settingsOpened, 1);

    // Further failures in this launch show nothing.
    permission.ensurePermission();
    // Spinning the loop gives any late alert time to appear before the count is checked.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(alerts.size(), 1u);

    // A later launch (flag kept): one alert, "Later" only closes it.
    permission.didShowSettingsAlert = false;
    permission.setAlertPresenter([&](const PermissionAlert& alert) {
        alerts.push_back(alert);
        // Answer 1 picks the second button, which closes the alert without opening settings, so
        // the count stays at 1.
        return 1;
    });
    permission.ensurePermission();
    permission.ensurePermission();
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(settingsOpened, 1);

    permission.setAccessCheck({});
    permission.setAlertPresenter({});
    permission.setSettingsOpener({});
}

TEST(ScreenRecordingPermissionFlow, AGrantRefreshesWhatCanBeCaptured) {
    testing::ScopedXdgHome home;
    ScreenRecordingPermission& permission = ScreenRecordingPermission::shared();
    int loads = 0;
    // The shared manager's content source is replaced so that loads can be counted without reading
    // the display.
    ScreenCaptureManager::shared().setContentSource([&] {
        ++loads;
        return platform::ShareableContent{};
    });
    // A granted result marks the permission as asked and triggers exactly one reload of capturable
    // content.
    permission.recordRequestResult(true);
    EXPECT_TRUE(waitUntil([&] { return loads == 1; }));
    EXPECT_TRUE(permission.hasAsked());
    ScreenCaptureManager::shared().setContentSource({});
}

TEST(CommandNotifications, CarryTheirNames) {
    // Compares each command constant with its exact string.
    EXPECT_EQ(commands::statusBarToggleRecording, "tavimar.statusbar.toggleRecording");
    EXPECT_EQ(commands::statusBarTogglePause, "tavimar.statusbar.togglePause");
    EXPECT_EQ(commands::statusBarCancelRecording, "tavimar.statusbar.cancelRecording");
    EXPECT_EQ(commands::statusBarToggleControlBar, "tavimar.statusbar.toggleControlBar");
    EXPECT_EQ(commands::permissionsOnboardingCompleted, "kestrova.permissions.onboarding.completed");
    EXPECT_EQ(commands::permissionsOnboardingRequest, "kestrova.permissions.onboarding.request");
}

}  // namespace
}  // namespace kestrova
