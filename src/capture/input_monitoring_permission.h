#pragma once

#include <QString>

namespace kestrova {

// Listening to global input events. On X it is granted when the display
// answers XInput 2; requesting checks again. Its callers keep the "asked" flag.
class InputMonitoringPermission {
public:
    static InputMonitoringPermission& shared();

    const QString askedKeyPrefix = QStringLiteral("hasAskedInputMonitoringPermission");

    QString askedDefaultsKey() const;
    bool hasAsked() const;
    void markAsked();

    // Whether global input can be listened to now, without asking.
    bool preflightAccess() const;
    // Asks for access (on X: checks again) and returns the answer.
    bool requestAccess();

    void openSystemSettings();

private:
    InputMonitoringPermission() = default;
};

}  // namespace kestrova
