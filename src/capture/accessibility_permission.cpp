/*
 * Implements the accessibility permission singleton. Trust comes from a platform check, and the
 * asked flag goes through the permission-asked helpers keyed by askedKeyPrefix. Alerts go through
 * a replaceable presenter that defaults to a modal QMessageBox. promptForTrust records the ask and
 * re-reads trust, and requestTrust defers that to the main thread. recordPromptResult shows the
 * settings alert at most once per launch when trust is missing, and the alert's first button opens
 * the desktop's accessibility settings.
 */
#include "capture/accessibility_permission.h"

#include "capture/permission_asked_flag.h"
#include "platform/core/dispatch.h"
#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace kestrova {

namespace {

// The first button gets AcceptRole and becomes the default; the rest get RejectRole. With "Open
// Settings" and "Later", clicking Later returns 1, and closing the box without a listed button
// returns -1.
int presentWithMessageBox(const PermissionAlert& alert) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        buttons.push_back(box.addButton(alert.buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    if (!buttons.empty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return int(i);
    }
    return -1;
}

}  // namespace

AccessibilityPermission& AccessibilityPermission::shared() {
    static AccessibilityPermission instance;
    return instance;
}

AccessibilityPermission::AccessibilityPermission() : presenter_(presentWithMessageBox) {}

QString AccessibilityPermission::askedDefaultsKey() const {
    return permissionAskedDefaultsKey(askedKeyPrefix);
}

bool AccessibilityPermission::hasAsked() const {
    return hasAskedPermission(askedKeyPrefix);
}

bool AccessibilityPermission::isTrusted() const {
    return platform::isAccessibilityTrusted();
}

bool AccessibilityPermission::promptForTrust() {
    markPermissionAsked(askedKeyPrefix);
    return isTrusted();
}

void AccessibilityPermission::promptForTrust(const std::function<void(bool)>& completion) {
    const bool trusted = promptForTrust();
    if (completion) completion(trusted);
}

void AccessibilityPermission::requestTrust(std::function<void(bool)> completion) {
    // The completion is moved into the queued task. The task captures this, which stays valid for
    // the static shared instance.
    platform::runOnMain([this, completion = std::move(completion)] { promptForTrust(completion); });
}

void AccessibilityPermission::recordPromptResult(bool granted) {
    markPermissionAsked(askedKeyPrefix);
    // Granted trust, or an alert already shown this launch, only leaves the asked flag set.
    // Otherwise the per-launch flag is set before showing, so the alert cannot repeat.
    if (granted || didShowSettingsAlert) return;
    didShowSettingsAlert = true;
    showSettingsAlert();
}

PermissionAlert AccessibilityPermission::settingsAlert() {
    return {QStringLiteral("Accessibility Permission Required"),
            QStringLiteral("Kestrova needs the X server\u2019s XFixes extension to see the pointer\u2019s shape "
                           "for its interaction overlays.\n\nStart Kestrova on a current Xorg or Xwayland server, "
                           "which has it."),
            {QStringLiteral("Open Settings"), QStringLiteral("Later")}};
}

void AccessibilityPermission::showSettingsAlert() {
    platform::runOnMain([this] {
        // Index 0 is "Open Settings". "Later" (1) and a dismissal (-1) do nothing.
        if (presenter_(settingsAlert()) == 0) openSystemSettings();
    });
}

void AccessibilityPermission::openSystemSettings() {
    platform::openSettingsPane(platform::SettingsPane::accessibility);
}

void AccessibilityPermission::revealAppInFinder() {
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void AccessibilityPermission::setAlertPresenter(PermissionAlertPresenter presenter) {
    // An empty presenter restores the message box, so showSettingsAlert always has a presenter to
    // call.
    presenter_ = presenter ? std::move(presenter) : PermissionAlertPresenter(presentWithMessageBox);
}

}  // namespace kestrova
