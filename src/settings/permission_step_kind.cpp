/*
 * Maps each onboarding step kind to the title shown on its card and to the symbol name drawn
 * beside it. Both switches return a value for all six kinds and fall back to an empty string for
 * anything else.
 */
#include "settings/permission_step_kind.h"

namespace kestrova {

QString permissionStepTitle(PermissionStepKind kind) {
    switch (kind) {
    case PermissionStepKind::screenRecording: return QStringLiteral("Screen Recording");
    case PermissionStepKind::camera: return QStringLiteral("Camera");
    case PermissionStepKind::microphone: return QStringLiteral("Microphone");
    case PermissionStepKind::accessibility: return QStringLiteral("Accessibility");
    case PermissionStepKind::inputMonitoring: return QStringLiteral("Input Monitoring");
    case PermissionStepKind::projectsFolder: return QStringLiteral("Projects Folder");
    }
    // Reached only by a value that is none of the six enumerators, which gets an empty title.
    return {};
}

QString permissionStepSymbol(PermissionStepKind kind) {
    switch (kind) {
    case PermissionStepKind::screenRecording: return QStringLiteral("display");
    case PermissionStepKind::camera: return QStringLiteral("camera");
    case PermissionStepKind::microphone: return QStringLiteral("mic");
    case PermissionStepKind::accessibility: return QStringLiteral("hand.raised");
    case PermissionStepKind::inputMonitoring: return QStringLiteral("keyboard");
    case PermissionStepKind::projectsFolder: return QStringLiteral("folder");
    }
    return {};
}

}  // namespace kestrova
