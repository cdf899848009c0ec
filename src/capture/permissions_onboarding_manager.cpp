/*
 * Tracks six grant flags for onboarding. systemChecks() supplies the probes. refreshStatus() runs
 * all five probes, mirrors screen recording, camera and microphone into AppState, derives the
 * projects-folder flag from the folder's writability and saved bookmark, and emits changed(). Each
 * request method starts the platform prompt or opens system settings, then queues a timed
 * refreshStatus() on a timer bound to this object, so the flags catch up after the user answers.
 */
#include "capture/permissions_onboarding_manager.h"

#include "capture/accessibility_permission.h"
#include "capture/capture_device_permission.h"
#include "capture/input_monitoring_permission.h"
#include "capture/screen_recording_permission.h"
#include "platform/permissions/access_checks.h"
#include "platform/permissions/background_access_check.h"
#include "records/app_preferences.h"
#include "records/app_state.h"

#include <QTimer>

#include <cmath>

namespace kestrova {

PermissionsOnboardingManager::Checks PermissionsOnboardingManager::systemChecks() {
    // Opening the video devices and asking the audio server can take a while:
    // those two answer from their latest check on a worker.
    auto camera = std::make_shared<platform::BackgroundAccessCheck>([] { return platform::isCameraAccessAllowed(); });
    // Each lambda holds a shared pointer, so the background checks live as long as any copy of the
    // returned Checks.
    auto microphone =
        std::make_shared<platform::BackgroundAccessCheck>([] { return platform::isMicrophoneAccessAllowed(); });
    return {[] { return ScreenRecordingPermission::shared().preflightAccess(); },
            [camera] { return camera->latest(); },
            [microphone] { return microphone->latest(); },
            [] { return AccessibilityPermission::shared().isTrusted(); },
            [] { return InputMonitoringPermission::shared().preflightAccess(); }};
}

PermissionsOnboardingManager& PermissionsOnboardingManager::shared() {
    // The instance is allocated on the heap and never deleted, so it stays valid through static
    // destruction at exit.
    static PermissionsOnboardingManager* instance = new PermissionsOnboardingManager;
    return *instance;
}

PermissionsOnboardingManager::PermissionsOnboardingManager(Checks checks, QObject* parent)
    : QObject(parent), checks_(std::move(checks)) {
    // The flags are filled before the constructor returns, so this first changed() is emitted
    // before anyone can have connected to it.
    refreshStatus();
}

void PermissionsOnboardingManager::refreshStatus() {
    screenRecordingGranted_ = checks_.screenRecording();
    cameraGranted_ = checks_.camera();
    microphoneGranted_ = checks_.microphone();
    accessibilityGranted_ = checks_.accessibility();
    inputMonitoringGranted_ = checks_.inputMonitoring();

    AppState& state = AppState::shared();
    state.setHasScreenRecordingPermission(screenRecordingGranted_);
    state.setHasCameraPermission(cameraGranted_);
    state.setHasMicrophonePermission(microphoneGranted_);

    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    const AppPreferences& preferences = AppPreferences::shared();
    const bool usable = ProjectFolderAuthorization::ensureFolderWritable(
        std::filesystem::path(preferences.defaultProjectSaveLocation().toStdString()));
    const std::optional<QByteArray> bookmark = preferences.defaultProjectSaveLocationBookmark();
    const bool bookmarked = bookmark && !bookmark->isEmpty();
    // The folder counts only when it is writable and, if APP_SANDBOX_CONTAINER_ID is set, also has
    // a non-empty bookmark. For example, a writable folder with no bookmark gives true when the
    // variable is unset and false when it is set.
    projectsFolderGranted_ = usable && (bookmarked || !qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID"));
    emit changed();
}

bool PermissionsOnboardingManager::allPermissionsGranted() const {
    return screenRecordingGranted_ && projectsFolderGranted_ && cameraGranted_ && microphoneGranted_ &&
           accessibilityGranted_ && inputMonitoringGranted_;
}

void PermissionsOnboardingManager::scheduleRefresh(double seconds) {
    // The delay is rounded to milliseconds: 0.6 becomes 600 and 0.45 becomes 450. Because the
    // timer's context is this object, the refresh is dropped if the manager is destroyed first.
    QTimer::singleShot(int(std::lround(seconds * 1000)), this, [this] { refreshStatus(); });
}

void PermissionsOnboardingManager::requestScreenRecording() {
    ScreenRecordingPermission& permission = ScreenRecordingPermission::shared();
    // The asked flag is set whatever the outcome. When the check fails, settings open 250 ms
    // later, and the flags are read again after 600 ms in every case.
    permission.markAsked();
    // Asking on X is checking the display again.
    if (!permission.preflightAccess())
        QTimer::singleShot(250, this, [] { ScreenRecordingPermission::shared().openSystemSettings(); });
    scheduleRefresh(0.6);
}

void PermissionsOnboardingManager::requestCamera() {
    // The continuation runs on this object's thread once the request resolves. A denial opens
    // settings, and the refresh is timed from the answer, not from the request.
    CameraPermission::shared().requestPermissionIfNeeded().then(this, [this](bool granted) {
        if (!granted) CameraPermission::shared().openSystemSettings();
        scheduleRefresh(0.6);
    });
}

void PermissionsOnboardingManager::requestMicrophone() {
    MicrophonePermission::shared().requestPermissionIfNeeded().then(this, [this](bool granted) {
        if (!granted) MicrophonePermission::shared().openSystemSettings();
        scheduleRefresh(0.6);
    });
}

void PermissionsOnboardingManager::requestAccessibility() {
    // The refresh schedule runs as follows: flags are read at 450 ms and read directly at 900 ms.
    // If trust is still missing at 900 ms, settings open and a further read follows 1.4 s later,
    // about 2.3 s after the prompt.
    AccessibilityPermission::shared().promptForTrust();
    scheduleRefresh(0.45);
    QTimer::singleShot(900, this, [this] {
        refreshStatus();
        if (!accessibilityGranted_) {
            AccessibilityPermission::shared().openSystemSettings();
            scheduleRefresh(1.4);
        }
    });
}

void PermissionsOnboardingManager::requestProjectsFolder(const ProjectFolderAuthorization::FolderPanel& panel) {
    const std::filesystem::path location(AppPreferences::shared().defaultProjectSaveLocation().toStdString());
    // Only the projects member of the resolved URLs is requested. The flags are read 0.6 s after
    // this call returns.
    ProjectFolderAuthorization::shared().requestFolderAccess(ProjectFolderAuthorization::projectsFolderURL(location).projects,
                                                             panel);
    scheduleRefresh(0.6);
}

}  // namespace kestrova
