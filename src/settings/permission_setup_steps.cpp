/*
 * Builds the onboarding steps and answers questions about a list of them.
 * buildPermissionSetupSteps reads each granted flag from the manager once, so the list is a
 * snapshot that must be rebuilt to see later changes; each button action is a lambda holding its
 * own copy of the actions struct, so it stays callable after the caller's struct is gone. The
 * helpers filter by requiredness, count granted steps, find the first required step still missing
 * and turn a step and its position into a card state, all keeping the input order.
 */
#include "settings/permission_setup_steps.h"

#include "capture/permissions_onboarding_manager.h"

#include <algorithm>

namespace kestrova {

namespace {

// Button titles shared by every step that offers them.
const QString requestAccess = QStringLiteral("Request Access");
const QString openSettings = QStringLiteral("Open Settings");

// Copies the steps whose isRequired equals `required`, in their original order; an empty input
// gives an empty result.
std::vector<PermissionSetupStep> filtered(const std::vector<PermissionSetupStep>& steps, bool required) {
    std::vector<PermissionSetupStep> kept;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(kept),
                 [required](const PermissionSetupStep& step) { return step.isRequired == required; });
    return kept;
}

}  // namespace

QString accessibilityFootnote(const QString& applicationPath) {
    return QStringLiteral("Kestrova runs from:\n") + applicationPath;
}

std::vector<PermissionSetupStep> buildPermissionSetupSteps(const PermissionsOnboardingManager& manager,
                                                           const PermissionStepActions& actions,
                                                           const QString& projectsPath, const QString& applicationPath) {
    // Each factory returns a nullary action bound to one kind; the actions struct is captured by
    // value at both levels, so the returned closure does not rely on this function's parameters.
    const auto request = [actions](PermissionStepKind kind) { return [actions, kind] { actions.request(kind); }; };
    const auto settings = [actions](PermissionStepKind kind) {
        return [actions, kind] { actions.openSystemSettings(kind); };
    };
    // Linux asks no per-program questions: each step says what Kestrova
    // checks, what to do when it is refused, and that Request Access checks again.
    const QString checkAgain = QStringLiteral("Click Request Access to check again. This page also updates automatically.");
    using Kind = PermissionStepKind;
    std::vector<PermissionSetupStep> steps;
    // Aggregate initialisation follows PermissionSetupStep's field order: kind, isRequired,
    // summary, systemLocation, instructions, footnote, isGranted, then the primary title and
    // action and the tertiary title and action.
    steps.push_back({Kind::screenRecording, true, QStringLiteral("Required to list displays and windows and record them."),
                     QStringLiteral("X11 display"),
                     {QStringLiteral("Kestrova checks that it can open the X display (DISPLAY) and read its screen."),
                      QStringLiteral("If this is refused, log in to an X11 session (at the login screen, choose a "
                                     "session \u201Con Xorg\u201D) and start Kestrova there."),
                      checkAgain},
                     QStringLiteral("Under Wayland without an X display, Kestrova cannot record the screen."),
                     manager.screenRecordingGranted(), requestAccess, request(Kind::screenRecording), openSettings,
                     settings(Kind::screenRecording)});
    // std::nullopt for the footnote makes the card hide its footnote label.
    steps.push_back({Kind::camera, true, QStringLiteral("Required for camera overlay recording and camera preview."),
                     QStringLiteral("Video devices (/dev/video*)"),
                     {QStringLiteral("Kestrova checks that every video device (/dev/video*) opens for you. A camera "
                                     "busy in another program, or no camera at all, is no refusal."),
                      QStringLiteral("If a device is refused, add yourself to the group that owns it (usually "
                                     "\u201Cvideo\u201D: sudo usermod -aG video $USER), then log out and back in."),
                      checkAgain},
                     std::nullopt, manager.cameraGranted(), requestAccess, request(Kind::camera), openSettings,
                     settings(Kind::camera)});
    steps.push_back({Kind::microphone, true,
                     QStringLiteral("Required when recording microphone voice while screen recording."),
                     QStringLiteral("Audio server (PulseAudio or PipeWire)"),
                     {QStringLiteral("Kestrova checks that the audio server (PulseAudio, or PipeWire\u2019s "
                                     "PulseAudio service) accepts its connection."),
                      QStringLiteral("If it is refused, make sure the audio server runs as your user and lets local "
                                     "programs connect (\u201Cpactl info\u201D shows it)."),
                      checkAgain},
                     QStringLiteral("With no audio server running, the control bar shows System Audio and the "
                                    "microphone as unavailable, and recordings have no sound."),
                     manager.microphoneGranted(), requestAccess, request(Kind::microphone), openSettings,
                     settings(Kind::microphone)});
    // The tertiary button here reveals the program in the file manager instead of opening
    // settings, matching the footnote that shows its path.
    steps.push_back({Kind::accessibility, true,
                     QStringLiteral("Required for interaction overlays that inspect UI context."),
                     QStringLiteral("X display: XFixes extension"),
                     {QStringLiteral("Kestrova reads the pointer\u2019s shape (arrow, text beam, hand) through the X "
                                     "server\u2019s XFixes extension."),
                      QStringLiteral("Nothing needs to be switched on for Kestrova: every current Xorg or Xwayland "
                                     "server has XFixes."),
                      QStringLiteral("If it is missing, start Kestrova on a current Xorg or Xwayland server."),
                      checkAgain},
                     accessibilityFootnote(applicationPath), manager.accessibilityGranted(), requestAccess,
                     request(Kind::accessibility), QStringLiteral("Show in Files"), actions.revealAppInFinder});
    // The primary action calls requestInputMonitoring directly, because the generic request does
    // nothing for this kind.
    steps.push_back({Kind::inputMonitoring, true,
                     QStringLiteral("Required to capture keyboard input for keystroke overlays while recording."),
                     QStringLiteral("X display: XInput 2 extension"),
                     {QStringLiteral("Kestrova reads clicks and keys anywhere on the desktop through the X "
                                     "server\u2019s XInput 2.1 extension."),
                      QStringLiteral("If it is missing, start Kestrova on a current Xorg or Xwayland server, which "
                                     "has it."),
                      checkAgain},
                     QStringLiteral("If this still looks pending after that, quit and reopen Kestrova once."),
                     manager.inputMonitoringGranted(), requestAccess, [actions] { requestInputMonitoring(actions); },
                     openSettings, settings(Kind::inputMonitoring)});
    // No tertiary action: with no title and an empty function the card hides that button; the
    // system actions' request for this kind shows the folder panel.
    steps.push_back({Kind::projectsFolder, true,
                     QStringLiteral("Required so Kestrova can save recordings and project files."),
                     QStringLiteral("Storage Access"),
                     {QStringLiteral("Click Choose Folder."),
                      QStringLiteral("Select your Home folder to use ~/Kestrova Projects, or select another folder "
                                     "for projects."),
                      QStringLiteral("Kestrova checks that it can create and write to the folder; the status "
                                     "updates after the folder panel closes. If it is refused, choose a folder you "
                                     "own.")},
                     QStringLiteral("Current projects path: ") + projectsPath, manager.projectsFolderGranted(),
                     QStringLiteral("Choose Folder"), request(Kind::projectsFolder), std::nullopt, {}});
    return steps;
}

std::vector<PermissionSetupStep> requiredSteps(const std::vector<PermissionSetupStep>& steps) {
    return filtered(steps, true);
}

// Empty for the list buildPermissionSetupSteps makes, where every step is required.
std::vector<PermissionSetupStep> optionalSteps(const std::vector<PermissionSetupStep>& steps) {
    return filtered(steps, false);
}

int grantedCount(const std::vector<PermissionSetupStep>& steps) {
    // Counts granted steps of either kind; the count_if result is narrowed to int.
    return int(std::count_if(steps.begin(), steps.end(), [](const PermissionSetupStep& step) { return step.isGranted; }));
}

std::optional<PermissionStepKind> currentStepKind(const std::vector<PermissionSetupStep>& steps) {
    for (const PermissionSetupStep& step : steps) {
        // Optional steps are skipped even when not granted, so they never become current; order
        // decides, so with screen recording and camera both missing the current step is screen
        // recording.
        if (step.isRequired && !step.isGranted) return step.kind;
    }
    return std::nullopt;
}

PermissionStepCardState cardState(const PermissionSetupStep& step, int position,
                                  std::optional<PermissionStepKind> current) {
    // Granted is checked first, so a granted step reads completed whether or not it is required or
    // current.
    if (step.isGranted) return PermissionStepCardState::completed();
    if (!step.isRequired) return PermissionStepCardState::optional();
    // position counts from 0 and the number from 1: the third card of a section (position 2) shows
    // Step 3 when current and carries 3 as up next otherwise.
    if (current == step.kind) return PermissionStepCardState::active(position + 1);
    return PermissionStepCardState::upNext(position + 1);
}

}  // namespace kestrova
