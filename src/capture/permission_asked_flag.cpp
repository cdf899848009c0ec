/*
 * Builds the per-copy defaults key for a permission prompt, then reads or sets the Boolean stored
 * under it in the shared user defaults. Both the read and the write rebuild the key on each call.
 */
#include "capture/permission_asked_flag.h"

#include "platform/core/user_defaults.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace kestrova {

QString permissionAskedDefaultsKey(const QString& prefix) {
    QString identifier = QGuiApplication::desktopFileName();
    if (identifier.isEmpty()) identifier = QStringLiteral("unknown-bundle");
    return prefix + QLatin1Char('.') + identifier + QLatin1Char('.') + QCoreApplication::applicationFilePath();
}

bool hasAskedPermission(const QString& prefix) {
    return platform::UserDefaults::shared().boolValue(permissionAskedDefaultsKey(prefix)).value_or(false);
}

void markPermissionAsked(const QString& prefix) {
    platform::UserDefaults::shared().setBool(permissionAskedDefaultsKey(prefix), true);
}

}  // namespace kestrova
