/*
 * Names a display by its RandR id from the connected display list, falling back to its number.
 */
#include "records/display_name.h"

#include "platform/screen/display_list.h"

namespace kestrova {

QString displayNameForDisplayID(uint32_t displayID) {
    if (const auto display = platform::displayWithID(displayID)) return display->name;
    return QStringLiteral("Display %1").arg(displayID);
}

}  // namespace kestrova
