#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kestrova {

// The six things onboarding walks through, in the order it shows them.
enum class PermissionStepKind { screenRecording = 0, camera, microphone, accessibility, inputMonitoring, projectsFolder };

inline constexpr std::array<PermissionStepKind, 6> allPermissionStepKinds{
    PermissionStepKind::screenRecording, PermissionStepKind::camera,          PermissionStepKind::microphone,
    PermissionStepKind::accessibility,   PermissionStepKind::inputMonitoring, PermissionStepKind::projectsFolder};

// The step whose raw value (its place in that order, 0 to 5) is `rawValue`;
// none for any other number.
inline std::optional<PermissionStepKind> permissionStepKind(int rawValue) {
    if (rawValue < 0 || rawValue >= int(allPermissionStepKinds.size())) return std::nullopt;
    return allPermissionStepKinds[size_t(rawValue)];
}

// "Screen Recording", "Camera", ... as shown in the cards.
QString permissionStepTitle(PermissionStepKind kind);
// What the window shows where no step is current.
inline const QString noCurrentStepTitle = QStringLiteral("Ready");

// The symbol drawn beside the title ("display", "camera", "mic", ...).
QString permissionStepSymbol(PermissionStepKind kind);

}  // namespace kestrova
