/*
 * A process-wide singleton that decides what to do when screen capture is not allowed.
 * ensurePermission() returns at once when the check passes. When the asked flag is unset, it runs
 * the check again on the main thread and records the result. Otherwise it shows the settings
 * alert, once per launch. recordRequestResult() sets the asked flag; a grant refreshes the capture
 * manager's content, and a refusal falls back to the same once-only alert. The access check, the
 * settings opener and the alert presenter are all replaceable; an empty presenter means a
 * QMessageBox is shown.
 */
#include "capture/screen_recording_permission.h"

#include "capture/permission_asked_flag.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/dispatch.h"
#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"

#include <QMessageBox>
#include <QPushButton>

namespace kestrova {

ScreenRecordingPermission& ScreenRecordingPermission::shared() {
    // A function-local static, created on first use; C++ makes that initialisation thread-safe.
    static ScreenRecordingPermission instance;
    return instance;
}

ScreenRecordingPermission::ScreenRecordingPermission()
    : check_(platform::isScreenCaptureAllowed),
      settingsOpener_([] { platform::openSettingsPane(platform::SettingsPane::screenRecording); }) {}

QString ScreenRecordingPermission::askedDefaultsKey() const { return permissionAskedDefaultsKey(askedKeyPrefix); }
bool ScreenRecordingPermission::hasAsked() const { return hasAskedPermission(askedKeyPrefix); }
void ScreenRecordingPermission::markAsked() { markPermissionAsked(askedKeyPrefix); }

bool ScreenRecordingPermission::preflightAccess() const { return check_(); }

void ScreenRecordingPermission::ensurePermission() {
    if (preflightAccess()) return;
    if (!hasAsked()) {
        // Capturing `this` relies on the singleton living for the whole process.
        requestAccess([this](bool granted) { recordRequestResult(granted); });
        return;
    }
    // The flag is set before the alert is queued, so a second call made before the alert runs does
    // not queue another one.
    if (didShowSettingsAlert) return;
    didShowSettingsAlert = true;
    showPermissionAlert();
}

void ScreenRecordingPermission::requestAccess(std::function<void(bool)> completion) {
    // The request shows no prompt: it runs the current check later on the main thread and passes
    // its answer on.
    platform::runOnMain([this, completion = std::move(completion)] { completion(check_()); });
}

void ScreenRecordingPermission::recordRequestResult(bool granted) {
    markAsked();
    if (granted) {
        // The refresh is also queued through runOnMain rather than called here.
        platform::runOnMain([] { ScreenCaptureManager::shared().refreshAvailableContent(); });
        return;
    }
    if (didShowSettingsAlert) return;
    didShowSettingsAlert = true;
    showPermissionAlert();
}

PermissionAlert ScreenRecordingPermission::permissionAlert() {
    return {QStringLiteral("Screen Recording Permission Required"),
            QStringLiteral("Kestrova needs to read the X display to list and capture displays and windows.\n"
                           "\n"
                           "Log in to an X11 session (at the login screen, choose a session \u201Con Xorg\u201D) "
                           "and start Kestrova there."),
            {QStringLiteral("Open Settings"), QStringLiteral("Later")}};
}

void ScreenRecordingPermission::showPermissionAlert() {
    platform::runOnMain([this] {
        const PermissionAlert alert = permissionAlert();
        // Stays -1 only if neither branch sets it; any value other than 0 leaves the settings
        // closed.
        int chosen = -1;
        if (presenter_) {
            chosen = presenter_(alert);
        } else {
            QMessageBox box(QMessageBox::Information, alert.messageText, alert.messageText);
            box.setInformativeText(alert.informativeText);
            QPushButton* open = box.addButton(alert.buttons[0], QMessageBox::AcceptRole);
            box.addButton(alert.buttons[1], QMessageBox::RejectRole);
            box.setDefaultButton(open);
            box.exec();
            // Closing the box any way other than the open button counts as declining (1).
            chosen = box.clickedButton() == open ? 0 : 1;
        }
        // Only index 0, the first button ("Open Settings"), acts.
        if (chosen == 0) openSystemSettings();
    });
}

void ScreenRecordingPermission::openSystemSettings() { settingsOpener_(); }

void ScreenRecordingPermission::setAlertPresenter(PermissionAlertPresenter presenter) {
    presenter_ = std::move(presenter);
}

void ScreenRecordingPermission::setAccessCheck(std::function<bool()> check) {
    // An empty function restores the platform check, so check_ always holds a callable for
    // preflightAccess() and requestAccess().
    check_ = check ? std::move(check) : std::function<bool()>(platform::isScreenCaptureAllowed);
}

void ScreenRecordingPermission::setSettingsOpener(std::function<void()> opener) {
    // Unlike setAccessCheck, an empty opener is stored as given.
    settingsOpener_ = std::move(opener);
}

}  // namespace kestrova
