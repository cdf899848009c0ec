/*
 * Tests the accessibility, input monitoring and capture device permissions against the test
 * display and audio server. The fixture resets the shared accessibility permission's
 * once-per-launch alert flag, collects its alerts in a vector while answering "Later", and removes
 * the presenter after each test. The asked state is stored in user defaults under a key built from
 * a prefix, the desktop file name or a fallback, and the executable's path, so each copy of the
 * program at its own path keeps its own answer.
 */
#include "capture/accessibility_permission.h"
#include "capture/capture_device_permission.h"
#include "capture/input_monitoring_permission.h"
#include "platform/core/dispatch.h"
#include "platform/core/user_defaults.h"
#include "records/app_state.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& permission = AccessibilityPermission::shared();
        permission.didShowSettingsAlert = false;
        // Answer 1 means "Later", so no settings window opens during the tests.
        permission.setAlertPresenter([this](const PermissionAlert& alert) {
            alerts.push_back(alert);
            return 1;  // "Later"
        });
    }
    // Removing the presenter stops the shared instance from writing into this fixture's vector
    // after the fixture is gone.
    void TearDown() override { AccessibilityPermission::shared().setAlertPresenter(nullptr); }

    testing::ScopedXdgHome home;
    std::vector<PermissionAlert> alerts;
};

TEST_F(PermissionTest, AskedKeysNameThePrefixTheApplicationAndItsPath) {
    const QString path = QCoreApplication::applicationFilePath();
    // With no desktop file name set, the fallback id takes its place in the key.
    EXPECT_EQ(AccessibilityPermission::shared().askedDefaultsKey(),
              "hasAskedAccessibilityPermission.unknown-bundle." + path);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tavimar.kestrova"));
    EXPECT_EQ(InputMonitoringPermission::shared().askedDefaultsKey(),
              "hasAskedInputMonitoringPermission.com.tavimar.kestrova." + path);
    // Cleared so that later tests see the fallback key again.
    QGuiApplication::setDesktopFileName(QString());

    // A copy at another path has not asked.
    platform::UserDefaults::shared().setBool("hasAskedInputMonitoringPermission.unknown-bundle./elsewhere/kestrova",
                                             true);
    // The stored key differs only in its path, so hasAsked stays false until markAsked writes this
    // copy's own key.
    EXPECT_FALSE(InputMonitoringPermission::shared().hasAsked());
    InputMonitoringPermission::shared().markAsked();
    EXPECT_TRUE(InputMonitoringPermission::shared().hasAsked());
}

TEST_F(PermissionTest, PromptingRecordsTheAskAndChecksAgain) {
    auto& permission = AccessibilityPermission::shared();
    EXPECT_FALSE(permission.hasAsked());
    // promptForTrust marks the permission as asked and returns the check's answer.
    EXPECT_TRUE(permission.promptForTrust());  // the test display answers XFixes
    EXPECT_TRUE(permission.hasAsked());
    EXPECT_TRUE(InputMonitoringPermission::shared().preflightAccess());

    std::optional<bool> answer;
    permission.requestTrust([&](bool trusted) { answer = trusted; });
    EXPECT_FALSE(answer) << "the request runs in a later turn";
    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST_F(PermissionTest, RefusedTrustShowsTheSettingsAlertOncePerLaunch) {
    auto& permission = AccessibilityPermission::shared();
    // A granted result only records the ask, and no alert follows.
    permission.recordPromptResult(true);
    EXPECT_TRUE(permission.hasAsked());
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(alerts.empty());

    // Two refusals in one launch give exactly one alert, because the per-launch flag holds back
    // the second.
    permission.recordPromptResult(false);
    permission.recordPromptResult(false);
    testing::spinEventLoop(std::chrono::milliseconds(50));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Accessibility Permission Required");
    EXPECT_EQ(alerts[0].informativeText,
              "Kestrova needs the X server’s XFixes extension to see the pointer’s shape for its interaction "
              "overlays.\n\nStart Kestrova on a current Xorg or Xwayland server, which has it.");
    EXPECT_EQ(alerts[0].buttons, (QStringList{"Open Settings", "Later"}));
}

TEST_F(PermissionTest, DeviceRequestsPublishTheirAnswerOnTheMainThread) {
    AppState::shared().setHasMicrophonePermission(false);
    // The microphone request resolves in a later turn and publishes its answer to AppState.
    QFuture<bool> answer = MicrophonePermission::shared().requestPermissionIfNeeded();
    ASSERT_TRUE(testing::waitUntil([&] { return answer.isFinished(); }));
    EXPECT_TRUE(answer.result());  // the session's audio server accepts us
    EXPECT_TRUE(AppState::shared().hasMicrophonePermission());

    bool onMain = false;
    // Passing the application object as context makes the continuation run on that object's
    // thread, which the test checks is the main thread.
    QFuture<bool> camera = CameraPermission::shared().requestPermissionIfNeeded().then(
        QCoreApplication::instance(), [&](bool granted) {
            onMain = platform::isMainThread();
            return granted;
        });
    ASSERT_TRUE(testing::waitUntil([&] { return camera.isFinished(); }));
    EXPECT_TRUE(onMain);
    // AppState ends with the same camera answer that the future delivered.
    EXPECT_EQ(AppState::shared().hasCameraPermission(), camera.result());
}

}  // namespace
}  // namespace kestrova
