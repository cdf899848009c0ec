/*
 * Checks that the onboarding placeholder lists just the permissions whose checks return false, and
 * that it enables Continue once every check passes. The manager gets five check functions. Two of
 * them read local flags that the test flips later. Completion is observed through the shared
 * notification center.
 */
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "recorder_ui/onboarding_placeholder_view.h"
#include "shell_test_home.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

TEST(OnboardingPlaceholderView, ListsWhatIsMissingAndContinuesOnceEverythingIsGranted) {
    testing::ShellTestHome home;
    bool camera = false;
    bool microphone = false;
    // The checks are positional. The second and third read camera and microphone by reference, so
    // flipping those flags changes what the manager reports without rebuilding it.
    PermissionsOnboardingManager manager(PermissionsOnboardingManager::Checks{
        [] { return true; }, [&] { return camera; }, [&] { return microphone; }, [] { return true; },
        [] { return true; }});
    OnboardingPlaceholderView view(manager);
    view.resize(860, 700);
    view.show();
    EXPECT_EQ(view.listedPermissions(), (QStringList{"Camera", "Microphone"}));
    EXPECT_FALSE(view.continueButton()->isEnabled());
    testing::saveScreenshot(&view, "onboarding_placeholder");

    int completed = 0;
    QObject context;
    platform::NotificationCenter::shared().observe(commands::permissionsOnboardingCompleted, &context,
                                                   [&](const QVariantMap&) { ++completed; });
    // The view reads the states again every second.
    camera = true;
    microphone = true;
    // The limit is three seconds so that at least one of the view's one-second re-reads falls
    // inside it.
    ASSERT_TRUE(testing::waitUntil([&] { return view.listedPermissions().isEmpty(); }, 3s));
    ASSERT_TRUE(view.continueButton()->isEnabled());
    view.continueButton()->click();
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace kestrova
