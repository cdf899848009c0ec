/*
 * Answers for the input-monitoring permission. It delegates to the shared asked-flag helpers with
 * its own key prefix, and to the platform's access check and settings pane.
 */
#include "capture/input_monitoring_permission.h"

#include "capture/permission_asked_flag.h"
#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"

namespace kestrova {

InputMonitoringPermission& InputMonitoringPermission::shared() {
    static InputMonitoringPermission instance;
    return instance;
}

QString InputMonitoringPermission::askedDefaultsKey() const {
    return permissionAskedDefaultsKey(askedKeyPrefix);
}

bool InputMonitoringPermission::hasAsked() const {
    return hasAskedPermission(askedKeyPrefix);
}

void InputMonitoringPermission::markAsked() {
    markPermissionAsked(askedKeyPrefix);
}

bool InputMonitoringPermission::preflightAccess() const {
    return platform::isInputMonitoringAllowed();
}

// There is no prompt to show: requesting repeats the same check as preflightAccess.
bool InputMonitoringPermission::requestAccess() {
    return platform::isInputMonitoringAllowed();
}

void InputMonitoringPermission::openSystemSettings() {
    platform::openSettingsPane(platform::SettingsPane::inputMonitoring);
}

}  // namespace kestrova
