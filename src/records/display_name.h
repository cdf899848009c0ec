#pragma once

#include <QString>

#include <cstdint>

namespace kestrova {

// The user-visible name of the display with the RandR id `displayID`;
// "Display <id>" when no connected display has that id.
QString displayNameForDisplayID(uint32_t displayID);

}  // namespace kestrova
