#pragma once

#include "capture/accessibility_permission.h"

#include <QString>

#include <functional>

namespace kestrova {

// The names of the global commands, posted on the notification centre with no
// user information.
namespace commands {
inline const QString statusBarToggleRecording = QStringLiteral("tavimar.statusbar.toggleRecording");
inline const QString statusBarTogglePause = QStringLiteral("tavimar.statusbar.togglePause");
inline const QString statusBarCancelRecording = QStringLiteral("tavimar.statusbar.cancelRecording");
inline const QString statusBarToggleControlBar = QStringLiteral("tavimar.statusbar.toggleControlBar");
inline const QString permissionsOnboardingCompleted = QStringLiteral("kestrova.permissions.onboarding.completed");
inline const QString permissionsOnboardingRequest = QStringLiteral("kestrova.permissions.onboarding.request");
}  // namespace commands

// Handles a screen capture that could not list what there is to capture: the
// first time it asks for the right (on X: checks the display again), later it
// explains in an alert, at most once per launch, that leads to the settings.
// Main thread.
class ScreenRecordingPermission {
public:
    static ScreenRecordingPermission& shared();

    const QString askedKeyPrefix = QStringLiteral("hasAskedScreenRecordingPermission");
    // Once per launch: whether the settings alert has been shown.
    bool didShowSettingsAlert = false;

    QString askedDefaultsKey() const;
    bool hasAsked() const;
    void markAsked();

    // Whether the screen can be captured now, without asking.
    bool preflightAccess() const;

    // Nothing when access is granted; the first request when never asked;
    // otherwise the settings alert, once per launch.
    void ensurePermission();
    // In a later turn of the main event loop, asks for access and hands the
    // answer to `completion`.
    void requestAccess(std::function<void(bool)> completion);
    // Marks the permission asked; a grant refreshes what can be captured, a
    // refusal shows the settings alert once per launch.
    void recordRequestResult(bool granted);
    // Queues the alert on the main thread; "Open Settings" opens the settings.
    void showPermissionAlert();
    void openSystemSettings();

    static PermissionAlert permissionAlert();
    void setAlertPresenter(PermissionAlertPresenter presenter);
    // Replaces the access check (the X display test) and the request.
    void setAccessCheck(std::function<bool()> check);
    // Replaces how the settings are opened (the desktop's settings program).
    void setSettingsOpener(std::function<void()> opener);

private:
    ScreenRecordingPermission();
    std::function<bool()> check_;
    std::function<void()> settingsOpener_;
    PermissionAlertPresenter presenter_;
};

}  // namespace kestrova
