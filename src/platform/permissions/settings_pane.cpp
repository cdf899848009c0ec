#include "platform/permissions/settings_pane.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kestrova::platform {

namespace {

// GNOME's settings program names its pages; other desktops get the program's
// main window, which is the best we can do without a privacy page to point at.
QString gnomePanel(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::screenRecording: return QStringLiteral("privacy");
    case SettingsPane::camera: return QStringLiteral("camera");
    case SettingsPane::microphone: return QStringLiteral("microphone");
    case SettingsPane::accessibility: return QStringLiteral("universal-access");
    case SettingsPane::inputMonitoring: return QStringLiteral("keyboard");
    }
    return {};
}

}  // namespace

bool openSettingsPane(SettingsPane pane) {
    const QString gnome = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!gnome.isEmpty()) return QProcess::startDetached(gnome, {gnomePanel(pane)});
    const QString plasma = QStandardPaths::findExecutable(QStringLiteral("systemsettings"));
    if (!plasma.isEmpty()) return QProcess::startDetached(plasma, {});
    return false;
}

}  // namespace kestrova::platform
