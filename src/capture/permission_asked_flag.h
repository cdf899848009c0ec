#pragma once

#include <QString>

namespace kestrova {

// The permissions we prompt for only once per installed copy keep a Boolean
// "asked" flag in the user defaults under "<prefix>.<application id>.<path>":
// the application id is the desktop file name ("unknown-bundle" when none is
// set) and the path is the executable's, so a copy installed elsewhere asks
// again.
QString permissionAskedDefaultsKey(const QString& prefix);

// Reads and sets the flag under that key (absent reads as false).
bool hasAskedPermission(const QString& prefix);
void markPermissionAsked(const QString& prefix);

}  // namespace kestrova
