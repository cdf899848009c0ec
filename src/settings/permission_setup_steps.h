#pragma once

#include "settings/permission_setup_step.h"
#include "settings/permission_step_actions.h"

#include <optional>
#include <vector>

namespace kestrova {

class PermissionsOnboardingManager;

// The six onboarding steps in kind order, all required, granted as the
// manager's flags say now. `projectsPath` is the stored projects location and
// `applicationPath` the running program's file; both appear in footnotes.
std::vector<PermissionSetupStep> buildPermissionSetupSteps(const PermissionsOnboardingManager& manager,
                                                           const PermissionStepActions& actions,
                                                           const QString& projectsPath, const QString& applicationPath);

// "Kestrova runs from:", a line feed and the program's path.
QString accessibilityFootnote(const QString& applicationPath);

std::vector<PermissionSetupStep> requiredSteps(const std::vector<PermissionSetupStep>& steps);
std::vector<PermissionSetupStep> optionalSteps(const std::vector<PermissionSetupStep>& steps);
int grantedCount(const std::vector<PermissionSetupStep>& steps);

// The first required step not granted, in step order; none when all are.
std::optional<PermissionStepKind> currentStepKind(const std::vector<PermissionSetupStep>& steps);

// The card state of `step` at `position` (from 0) in its section, given the
// current step: completed once granted, else active or up next when required
// (numbered from 1), else optional.
PermissionStepCardState cardState(const PermissionSetupStep& step, int position,
                                  std::optional<PermissionStepKind> current);

}  // namespace kestrova
