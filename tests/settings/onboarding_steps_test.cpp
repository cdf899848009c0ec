/*
 * Checks buildPermissionSetupSteps and the free functions that read its result: the six steps'
 * texts and buttons, the actions those buttons trigger, the lookup from a raw value, the
 * footnotes, and which step is current. Steps are built from the fixture's fake manager and
 * recorded actions, so pressing a button leaves a readable trail in `calls`. When a test sets fake
 * states, it calls refreshStatus on the manager before building the steps.
 */
#include "onboarding_fixture.h"
#include "settings/permission_setup_steps.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::FakePermissions;
using testing::RecordedActions;

// Passes a fixed program path and a default projects path so the footnote texts can be compared
// exactly; passing an empty QString tests the blank case.
std::vector<PermissionSetupStep> buildSteps(const FakePermissions& permissions, RecordedActions& recorded,
                                            const QString& projectsPath = QStringLiteral("/home/ada/Kestrova Projects")) {
    return buildPermissionSetupSteps(permissions.manager, recorded.actions(), projectsPath,
                                     QStringLiteral("/opt/kestrova/bin/kestrova"));
}

// The table is in step order, and steps are compared to it by index, so the builder's order is
// checked along with each step's content.
TEST(OnboardingSteps, SixRequiredStepsWithTheirTextsAndButtons) {
    struct Expected {
        PermissionStepKind kind;
        QString title, summary, location;
        int instructions;
        bool footnote;
        QString primary;
        std::optional<QString> tertiary;
        QStringList pressed;  // primary, then tertiary
    };
    // The input monitoring row's two presses record seven calls in exactly this order, including a
    // refresh scheduled 0.6 s ahead. Accessibility's tertiary reveals the program rather than
    // opening settings. The projects folder has no tertiary at all.
    const std::vector<Expected> table = {
        {PermissionStepKind::screenRecording, "Screen Recording", "Required to list displays and windows and record them.",
         "X11 display", 3, true, "Request Access", "Open Settings",
         {"request Screen Recording", "settings Screen Recording"}},
        {PermissionStepKind::camera, "Camera", "Required for camera overlay recording and camera preview.",
         "Video devices (/dev/video*)", 3, false, "Request Access", "Open Settings",
         {"request Camera", "settings Camera"}},
        {PermissionStepKind::microphone, "Microphone",
         "Required when recording microphone voice while screen recording.", "Audio server (PulseAudio or PipeWire)", 3,
         true, "Request Access", "Open Settings", {"request Microphone", "settings Microphone"}},
        {PermissionStepKind::accessibility, "Accessibility", "Required for interaction overlays that inspect UI context.",
         "X display: XFixes extension", 4, true, "Request Access", "Show in Files",
         {"request Accessibility", "reveal"}},
        {PermissionStepKind::inputMonitoring, "Input Monitoring",
         "Required to capture keyboard input for keystroke overlays while recording.",
         "X display: XInput 2 extension", 3, true, "Request Access", "Open Settings",
         {"asked", "activate", "listen request", "listen preflight", "settings Input Monitoring", "refresh in 0.6",
          "settings Input Monitoring"}},
        {PermissionStepKind::projectsFolder, "Projects Folder", "Required so Kestrova can save recordings and project files.",
         "Storage Access", 3, true, "Choose Folder", std::nullopt, {"request Projects Folder"}},
    };

    FakePermissions permissions;
    RecordedActions recorded;
    // No state is set, so every fake check returns false.
    const std::vector<PermissionSetupStep> steps = buildSteps(permissions, recorded);
    // Stops the test before the loop could index past the end of `steps`.
    ASSERT_EQ(steps.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const Expected& expected = table[i];
        const PermissionSetupStep& step = steps[i];
        // Labels any failure in this iteration with the step's title.
        SCOPED_TRACE(expected.title.toStdString());
        EXPECT_EQ(step.kind, expected.kind);
        EXPECT_EQ(permissionStepTitle(step.kind), expected.title);
        EXPECT_TRUE(step.isRequired);
        EXPECT_EQ(step.summary, expected.summary);
        EXPECT_EQ(step.systemLocation, expected.location);
        EXPECT_EQ(step.instructions.size(), expected.instructions);
        EXPECT_EQ(step.footnote.has_value(), expected.footnote);
        EXPECT_EQ(step.primaryActionTitle, expected.primary);
        EXPECT_EQ(step.tertiaryActionTitle, expected.tertiary);
        EXPECT_EQ(bool(step.tertiaryAction), expected.tertiary.has_value());

        // Clearing before each step keeps the trail limited to that step's own presses.
        recorded.calls.clear();
        step.primaryAction();
        // The tertiary is pressed only when it exists, matching the "primary, then tertiary" order
        // recorded in `pressed`.
        if (step.tertiaryAction) step.tertiaryAction();
        EXPECT_EQ(recorded.calls, expected.pressed);
    }
    // All six steps are required, so the optional section is empty and its granted count is 0.
    EXPECT_EQ(requiredSteps(steps).size(), 6u);
    EXPECT_TRUE(optionalSteps(steps).empty());
    EXPECT_EQ(grantedCount(optionalSteps(steps)), 0);
}

// A raw value names the step at that place in the onboarding order; any
// other number names none.
TEST(OnboardingSteps, StepKindFromItsRawValue) {
    // -1 and 6 sit just outside the valid range 0..5.
    const std::pair<int, std::optional<PermissionStepKind>> cases[] = {
        {-1, std::nullopt},
        {0, PermissionStepKind::screenRecording},
        {3, PermissionStepKind::accessibility},
        {5, PermissionStepKind::projectsFolder},
        {6, std::nullopt},
    };
    for (const auto& [raw, kind] : cases) EXPECT_EQ(permissionStepKind(raw), kind) << raw;
    // Round trip: each kind's integer maps back to that kind, so every enum value equals its
    // position in the onboarding order.
    for (const PermissionStepKind kind : allPermissionStepKinds) EXPECT_EQ(permissionStepKind(int(kind)), kind);
}

TEST(OnboardingSteps, FootnotesCarryTheProjectsPathAndTheProgramPath) {
    FakePermissions permissions;
    RecordedActions recorded;
    // Indexes the steps by the kind's integer, which relies on the order checked in the first
    // test. "(none)" makes a missing footnote fail with a readable value.
    const auto footnote = [](const std::vector<PermissionSetupStep>& steps, PermissionStepKind kind) {
        return steps[size_t(kind)].footnote.value_or("(none)");
    };
    EXPECT_EQ(footnote(buildSteps(permissions, recorded), PermissionStepKind::projectsFolder),
              "Current projects path: /home/ada/Kestrova Projects");
    // An empty path keeps the prefix, including its trailing space.
    EXPECT_EQ(footnote(buildSteps(permissions, recorded, QString()), PermissionStepKind::projectsFolder),
              "Current projects path: ");
    // The accessibility footnote puts the program path on its own line.
    EXPECT_EQ(footnote(buildSteps(permissions, recorded), PermissionStepKind::accessibility),
              "Kestrova runs from:\n/opt/kestrova/bin/kestrova");
}

// Each step says, in Linux's terms, what Kestrova checks and what to do
// when it is refused; no step speaks of another system's settings.
TEST(OnboardingSteps, EachStepSaysWhatIsCheckedAndWhatToDoWhenRefused) {
    FakePermissions permissions;
    RecordedActions recorded;
    const std::vector<PermissionSetupStep> steps = buildSteps(permissions, recorded);
    const std::pair<PermissionStepKind, const char*> checked[] = {
        {PermissionStepKind::screenRecording, "X display"}, {PermissionStepKind::camera, "/dev/video*"},
        {PermissionStepKind::microphone, "audio server"},   {PermissionStepKind::accessibility, "XFixes"},
        {PermissionStepKind::inputMonitoring, "XInput"},    {PermissionStepKind::projectsFolder, "write to the folder"},
    };
    for (const auto& [kind, what] : checked) {
        const PermissionSetupStep& step = steps[size_t(kind)];
        // The instruction lines are joined with spaces, so the search runs over the whole set of
        // instructions at once.
        const QString text = step.instructions.join(' ');
        SCOPED_TRACE(permissionStepTitle(kind).toStdString());
        EXPECT_TRUE(text.contains(QString::fromUtf8(what))) << text.toStdString();
        // Either phrasing counts as saying what to do when access is missing.
        EXPECT_TRUE(text.contains(QStringLiteral("is refused")) || text.contains(QStringLiteral("If it is missing")))
            << text.toStdString();
        // The words from another system are searched in every text of the step, not only in its
        // instructions.
        const QString all = QStringList{step.summary, step.systemLocation, text, step.footnote.value_or(QString())}
                                .join(' ');
        // Each word is matched as a substring, so "Mac" also rejects any longer word that contains
        // it.
        for (const char* foreign : {"macOS", "Mac", "Finder", "Privacy & Security", "System Settings", "registers",
                                    "drag", "prompt", ".app"})
            EXPECT_FALSE(all.contains(QString::fromUtf8(foreign))) << foreign << " in " << all.toStdString();
    }
}

TEST(OnboardingSteps, CurrentStepIsTheEarliestMissingOne) {
    struct Case {
        const char* name;
        std::array<bool, 6> granted;  // in step order
        std::optional<PermissionStepKind> current;
        int grantedCount;
    };
    // "later ones first": granted steps after a missing one do not move the current step; three
    // steps are granted, so the count is 3.
    const std::vector<Case> cases = {
        {"nothing", {false, false, false, false, false, false}, PermissionStepKind::screenRecording, 0},
        {"later ones first", {false, true, true, false, false, true}, PermissionStepKind::screenRecording, 3},
        {"only the folder missing", {true, true, true, true, true, false}, PermissionStepKind::projectsFolder, 5},
        {"everything", {true, true, true, true, true, true}, std::nullopt, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissions permissions;
        permissions.screen = c.granted[0];
        permissions.camera = c.granted[1];
        permissions.microphone = c.granted[2];
        permissions.accessibility = c.granted[3];
        permissions.input = c.granted[4];
        // The folder is refused through the sandbox variable, because the fixture's folder is
        // always writable.
        permissions.setFolderGranted(c.granted[5]);
        // The manager reads the new fake states here, before the steps are built from it.
        permissions.manager.refreshStatus();
        RecordedActions recorded;
        const std::vector<PermissionSetupStep> steps = buildSteps(permissions, recorded);
        // Each step's isGranted follows its fake state, at the same index.
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].isGranted, c.granted[i]) << i;
        // The current step is the first one in order that is not granted, and there is none once
        // all six are granted.
        EXPECT_EQ(currentStepKind(steps), c.current);
        EXPECT_EQ(grantedCount(requiredSteps(steps)), c.grantedCount);
    }
}

// cardState takes the step, its index within its section, and the current kind.
TEST(OnboardingSteps, CardStatesNumberTheStepsInTheirSection) {
    PermissionSetupStep required;
    PermissionSetupStep optional;
    optional.isRequired = false;
    PermissionSetupStep granted;
    granted.isGranted = true;
    const auto current = PermissionStepKind::screenRecording;
    // The card's number is index + 1, so index 0 becomes step 1.
    EXPECT_EQ(cardState(required, 0, current), PermissionStepCardState::active(1));
    // A required step that is neither granted nor current is up next and keeps its number.
    EXPECT_EQ(cardState(required, 0, PermissionStepKind::camera), PermissionStepCardState::upNext(1));
    // With no current step, a missing required step is still up next: index 4 gives number 5.
    EXPECT_EQ(cardState(required, 4, std::nullopt), PermissionStepCardState::upNext(5));
    // Being granted outranks being current: a card at index 0 is completed even though screen
    // recording is the current kind.
    EXPECT_EQ(cardState(granted, 0, current), PermissionStepCardState::completed());
    // A step that is not required is optional whatever the current kind is, and has no number.
    EXPECT_EQ(cardState(optional, 2, current), PermissionStepCardState::optional());
}

}  // namespace
}  // namespace kestrova
