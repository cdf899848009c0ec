#include "settings/permission_setup_steps.h"

#include "capture/permissions_onboarding_manager.h"

#include <algorithm>

namespace kestrova {

namespace {

const QString requestAccess = QStringLiteral("Request Access");
const QString openSettings = QStringLiteral("Open Settings");

std::vector<PermissionSetupStep> filtered(const std::vector<PermissionSetupStep>& steps, bool required) {
    std::vector<PermissionSetupStep> kept;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(kept),
                 [required](const PermissionSetupStep& step) { return step.isRequired == required; });
    return kept;
}

}  // namespace

QString accessibilityFootnote(const QString& applicationPath) {
    return QStringLiteral("If Kestrova is missing, drag this app into Accessibility:\n") + applicationPath;
}

std::vector<PermissionSetupStep> buildPermissionSetupSteps(const PermissionsOnboardingManager& manager,
                                                           const PermissionStepActions& actions,
                                                           const QString& projectsPath, const QString& applicationPath) {
    const auto request = [actions](PermissionStepKind kind) { return [actions, kind] { actions.request(kind); }; };
    const auto settings = [actions](PermissionStepKind kind) {
        return [actions, kind] { actions.openSystemSettings(kind); };
    };
    using Kind = PermissionStepKind;
    std::vector<PermissionSetupStep> steps;
    steps.push_back({Kind::screenRecording, true, QStringLiteral("Required to list displays and windows and record them."),
                     QStringLiteral("Privacy & Security > Screen Recording"),
                     {QStringLiteral("Click Request Access so Linux registers Kestrova for Screen Recording."),
                      QStringLiteral("Turn on Kestrova in Screen Recording."),
                      QStringLiteral("Return to Kestrova. This page updates automatically. If Linux asks, quit and "
                                     "reopen Kestrova once.")},
                     QStringLiteral("Linux may ask you to quit and reopen Kestrova after enabling this permission."),
                     manager.screenRecordingGranted(), requestAccess, request(Kind::screenRecording), openSettings,
                     settings(Kind::screenRecording)});
    steps.push_back({Kind::camera, true, QStringLiteral("Required for camera overlay recording and camera preview."),
                     QStringLiteral("Privacy & Security > Camera"),
                     {QStringLiteral("Click Request Access to show the camera prompt."),
                      QStringLiteral("Approve the prompt, or turn on Kestrova in Camera."),
                      QStringLiteral("Return to Kestrova. This page updates automatically.")},
                     std::nullopt, manager.cameraGranted(), requestAccess, request(Kind::camera), openSettings,
                     settings(Kind::camera)});
    steps.push_back({Kind::microphone, true,
                     QStringLiteral("Required when recording microphone voice while screen recording."),
                     QStringLiteral("Privacy & Security > Microphone"),
                     {QStringLiteral("Click Request Access to show the microphone prompt."),
                      QStringLiteral("Approve the prompt, or turn on Kestrova in Microphone."),
                      QStringLiteral("Return to Kestrova. This page updates automatically.")},
                     std::nullopt, manager.microphoneGranted(), requestAccess, request(Kind::microphone), openSettings,
                     settings(Kind::microphone)});
    steps.push_back({Kind::accessibility, true,
                     QStringLiteral("Required for interaction overlays that inspect UI context."),
                     QStringLiteral("Privacy & Security > Accessibility"),
                     {QStringLiteral("Click Request Access so Linux registers Kestrova for Accessibility."),
                      QStringLiteral("If Kestrova is missing in Accessibility, add the current Kestrova program "
                                     "from Files to the Accessibility list."),
                      QStringLiteral("Turn on Kestrova in Accessibility after it appears in the list."),
                      QStringLiteral("Return to Kestrova. This page updates automatically.")},
                     accessibilityFootnote(applicationPath), manager.accessibilityGranted(), requestAccess,
                     request(Kind::accessibility), QStringLiteral("Show in Files"), actions.revealAppInFinder});
    steps.push_back({Kind::inputMonitoring, true,
                     QStringLiteral("Required to capture keyboard input for keystroke overlays while recording."),
                     QStringLiteral("Privacy & Security > Input Monitoring"),
                     {QStringLiteral("Click Request Access so Linux registers Kestrova for Input Monitoring."),
                      QStringLiteral("Turn on Kestrova in Input Monitoring."),
                      QStringLiteral("Return to Kestrova. This page updates automatically.")},
                     QStringLiteral("If this still looks pending after enabling it, quit and reopen Kestrova once."),
                     manager.inputMonitoringGranted(), requestAccess, [actions] { requestInputMonitoring(actions); },
                     openSettings, settings(Kind::inputMonitoring)});
    steps.push_back({Kind::projectsFolder, true,
                     QStringLiteral("Required so Kestrova can save recordings and project files."),
                     QStringLiteral("Storage Access"),
                     {QStringLiteral("Click Choose Folder."),
                      QStringLiteral("Select your Home folder to use ~/Kestrova Projects, or select another folder "
                                     "for projects."),
                      QStringLiteral("The status updates automatically after the folder panel closes.")},
                     QStringLiteral("Current projects path: ") + projectsPath, manager.projectsFolderGranted(),
                     QStringLiteral("Choose Folder"), request(Kind::projectsFolder), std::nullopt, {}});
    return steps;
}

std::vector<PermissionSetupStep> requiredSteps(const std::vector<PermissionSetupStep>& steps) {
    return filtered(steps, true);
}

std::vector<PermissionSetupStep> optionalSteps(const std::vector<PermissionSetupStep>& steps) {
    return filtered(steps, false);
}

int grantedCount(const std::vector<PermissionSetupStep>& steps) {
    return int(std::count_if(steps.begin(), steps.end(), [](const PermissionSetupStep& step) { return step.isGranted; }));
}

std::optional<PermissionStepKind> currentStepKind(const std::vector<PermissionSetupStep>& steps) {
    for (const PermissionSetupStep& step : steps) {
        if (step.isRequired && !step.isGranted) return step.kind;
    }
    return std::nullopt;
}

PermissionStepCardState cardState(const PermissionSetupStep& step, int position,
                                  std::optional<PermissionStepKind> current) {
    if (step.isGranted) return PermissionStepCardState::completed();
    if (!step.isRequired) return PermissionStepCardState::optional();
    if (current == step.kind) return PermissionStepCardState::active(position + 1);
    return PermissionStepCardState::upNext(position + 1);
}

}  // namespace kestrova
