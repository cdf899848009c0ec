#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace kestrova::platform {

// The integer setting `name` in the contents of an _XSETTINGS_SETTINGS
// property (the XSETTINGS wire form: a byte-order byte, a serial, a count,
// then the settings, each a type, a name padded to 4 bytes, a serial and an
// integer, string or colour value); none when the contents hold no integer
// of that name or are damaged.
std::optional<int> xsettingsInteger(const QByteArray& contents, std::string_view name);

}  // namespace kestrova::platform
