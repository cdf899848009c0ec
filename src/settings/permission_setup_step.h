#pragma once

#include "settings/permission_step_kind.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrova {

// One onboarding step as the window shows it at one moment: its texts, whether
// it is granted, and what its buttons do. Rebuilt from the permission states
// whenever they are read; holds no state of its own.
struct PermissionSetupStep {
    PermissionStepKind kind = PermissionStepKind::screenRecording;
    // Needed before the recorder can be entered: such steps form the Required
    // section, can become the current step and count towards progress.
    bool isRequired = true;
    QString summary;
    // Where the switch lives in the system settings, or the kind of access.
    QString systemLocation;
    QStringList instructions;
    std::optional<QString> footnote;
    bool isGranted = false;
    QString primaryActionTitle;
    std::function<void()> primaryAction;
    std::optional<QString> tertiaryActionTitle;
    std::function<void()> tertiaryAction;
};

// How a step's card presents it: the step to do now and the required steps
// still to come carry their number (position in their section, from 1).
struct PermissionStepCardState {
    enum class Kind { active, upNext, completed, optional };

    static PermissionStepCardState active(int number) { return {Kind::active, number}; }
    static PermissionStepCardState upNext(int number) { return {Kind::upNext, number}; }
    static PermissionStepCardState completed() { return {Kind::completed, 0}; }
    static PermissionStepCardState optional() { return {Kind::optional, 0}; }

    bool operator==(const PermissionStepCardState&) const = default;

    Kind kind = Kind::upNext;
    int number = 0;
};

// The colour of a state (badge, state chip, instruction numbers, border): blue
// for the active step, green when completed, orange when optional, and the
// primary label colour `primaryLabel` at 36 % for a step up next.
QColor permissionStepStateColor(const PermissionStepCardState& state, const QColor& primaryLabel);

inline const QColor onboardingCompletedGreen = QColor::fromRgbF(0.11f, 0.63f, 0.33f);

}  // namespace kestrova
