/*
 * Wires the onboarding's button actions to the permissions manager and the shared permission
 * objects, and composes the Input Monitoring request from those pieces. system captures the
 * manager by reference, so the manager must outlive every copy of the returned actions, and the
 * host through a QPointer, so once the host is destroyed activation does nothing and the folder
 * panel receives a null widget.
 */
#include "settings/permission_step_actions.h"

#include "capture/accessibility_permission.h"
#include "capture/capture_device_permission.h"
#include "capture/input_monitoring_permission.h"
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/shell/window_activation.h"
#include "project_widgets/folder_access_panel.h"

#include <QPointer>
#include <QWidget>

namespace kestrova {

PermissionStepActions PermissionStepActions::system(PermissionsOnboardingManager& manager, QWidget* host) {
    QPointer<QWidget> view(host);
    PermissionStepActions actions;
    actions.request = [&manager, view](PermissionStepKind kind) {
        switch (kind) {
        case PermissionStepKind::screenRecording: manager.requestScreenRecording(); break;
        case PermissionStepKind::camera: manager.requestCamera(); break;
        case PermissionStepKind::microphone: manager.requestMicrophone(); break;
        case PermissionStepKind::accessibility: manager.requestAccessibility(); break;
        case PermissionStepKind::inputMonitoring: break;  // see requestInputMonitoring
        case PermissionStepKind::projectsFolder:
            // The panel callback gets the request and the guarded host, so the panel is parented
            // to the onboarding view while that view exists.
            manager.requestProjectsFolder(
                [view](const FolderAccessRequest& request) { return showFolderAccessPanel(request, view); });
            break;
        }
    };
    actions.openSystemSettings = [](PermissionStepKind kind) {
        switch (kind) {
        case PermissionStepKind::screenRecording: ScreenRecordingPermission::shared().openSystemSettings(); break;
        case PermissionStepKind::camera: CameraPermission::shared().openSystemSettings(); break;
        case PermissionStepKind::microphone: MicrophonePermission::shared().openSystemSettings(); break;
        case PermissionStepKind::accessibility: AccessibilityPermission::shared().openSystemSettings(); break;
        case PermissionStepKind::inputMonitoring: InputMonitoringPermission::shared().openSystemSettings(); break;
        case PermissionStepKind::projectsFolder: break;  // a folder has no settings page
        }
    };
    actions.revealAppInFinder = [] { AccessibilityPermission::shared().revealAppInFinder(); };
    actions.markInputMonitoringAsked = [] { InputMonitoringPermission::shared().markAsked(); };
    // Checks the guarded pointer first, since the host may be gone by the time a button is
    // clicked.
    actions.activateApplication = [view] {
        if (view) platform::bringToFront(view->window());
    };
    actions.requestListenEventAccess = [] { return InputMonitoringPermission::shared().requestAccess(); };
    actions.preflightListenEventAccess = [] { return InputMonitoringPermission::shared().preflightAccess(); };
    actions.scheduleRefresh = [&manager](double seconds) { manager.scheduleRefresh(seconds); };
    return actions;
}

void requestInputMonitoring(const PermissionStepActions& actions) {
    // Every member used here must be set: calling an empty std::function throws
    // std::bad_function_call.
    actions.markInputMonitoringAsked();
    actions.activateApplication();
    actions.requestListenEventAccess();
    actions.preflightListenEventAccess();  // asked as the system expects; the answer comes with the next refresh
    actions.openSystemSettings(PermissionStepKind::inputMonitoring);
    actions.scheduleRefresh(0.6);
}

}  // namespace kestrova
