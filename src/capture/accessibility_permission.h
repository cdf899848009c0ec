#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

// An alert a permission shows: message, informative text and buttons, the
// first button being the default one.
struct PermissionAlert {
    QString messageText;
    QString informativeText;
    QStringList buttons;
};

// Shows an alert modally and returns the index of the button chosen (-1 when
// the alert was dismissed otherwise). The default presenter is a QMessageBox;
// tests install their own to observe the alerts.
using PermissionAlertPresenter = std::function<int(const PermissionAlert&)>;

// Trust for reading what lies under the pointer (the cursor shape) and for
// watching keyboard shortcuts. On X it is granted when the display answers the
// XFixes extension; prompting re-checks. The prompt is asked for once per
// installed copy (the "asked" flag); later callers explain in an alert instead.
class AccessibilityPermission {
public:
    static AccessibilityPermission& shared();

    const QString askedKeyPrefix = QStringLiteral("hasAskedAccessibilityPermission");
    // Once-per-launch: whether the settings alert has been shown.
    bool didShowSettingsAlert = false;

    QString askedDefaultsKey() const;
    bool hasAsked() const;

    // Whether the process is trusted now.
    bool isTrusted() const;

    // Records that the prompt was shown, checks trust again and returns it.
    bool promptForTrust();
    void promptForTrust(const std::function<void(bool)>& completion);
    // The same, in a later turn of the main event loop.
    void requestTrust(std::function<void(bool)> completion);

    // Sets the asked flag; without trust shows the settings alert, once per launch.
    void recordPromptResult(bool granted);

    // Queues the settings alert on the main thread; "Open Settings" opens the
    // desktop's settings, "Later" does nothing.
    void showSettingsAlert();
    void openSystemSettings();
    // Shows the folder holding the application in the file manager.
    void revealAppInFinder();

    void setAlertPresenter(PermissionAlertPresenter presenter);
    static PermissionAlert settingsAlert();

private:
    AccessibilityPermission();
    PermissionAlertPresenter presenter_;
};

}  // namespace kestrova
