#pragma once

#include "settings/permission_step_kind.h"

#include <functional>

class QWidget;

namespace kestrova {

class PermissionsOnboardingManager;

// What the buttons of the onboarding steps call. `system` reaches the
// permissions manager and the permission objects; tests put recorders in.
struct PermissionStepActions {
    // The manager's request for `kind`: asks (on Linux: checks again) and
    // reads the states again shortly after. The folder kind shows the folder
    // panel. Input Monitoring is asked through the pieces below instead.
    std::function<void(PermissionStepKind)> request;
    // Opens the desktop's settings for `kind` (best effort).
    std::function<void(PermissionStepKind)> openSystemSettings;
    // Shows the folder holding Kestrova in the file manager.
    std::function<void()> revealAppInFinder;

    // The Input Monitoring request, piece by piece.
    std::function<void()> markInputMonitoringAsked;
    std::function<void()> activateApplication;
    std::function<bool()> requestListenEventAccess;
    std::function<bool()> preflightListenEventAccess;
    // Reads the permission states again after `seconds`.
    std::function<void(double seconds)> scheduleRefresh;

    // The real actions on `manager`. `host` is the onboarding view: the window
    // that activation brings forward and that parents the folder panel.
    static PermissionStepActions system(PermissionsOnboardingManager& manager, QWidget* host);
};

// Asks for Input Monitoring: sets its "asked" flag, activates Kestrova, asks
// for and then checks listen-event access, opens its settings and reads the
// states again 0.6 s later.
void requestInputMonitoring(const PermissionStepActions& actions);

}  // namespace kestrova
