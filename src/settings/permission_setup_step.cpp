/*
 * Maps a step card's state kind to its colour; up-next steps use the caller's primary label colour
 * at 36 % opacity instead of a fixed colour.
 */
#include "settings/permission_setup_step.h"

#include "platform/style/system_colors.h"

namespace kestrova {

QColor permissionStepStateColor(const PermissionStepCardState& state, const QColor& primaryLabel) {
    switch (state.kind) {
    case PermissionStepCardState::Kind::active: return QColor::fromRgbF(0.13f, 0.43f, 0.98f);
    case PermissionStepCardState::Kind::completed: return onboardingCompletedGreen;
    case PermissionStepCardState::Kind::optional: return QColor::fromRgbF(0.86f, 0.42f, 0.13f);
    case PermissionStepCardState::Kind::upNext: break;
    }
    return platform::withOpacity(primaryLabel, 0.36);
}

}  // namespace kestrova
