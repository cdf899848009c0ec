#pragma once

// Numbers that FFmpeg's command-line tools write as text in their JSON.

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace kestrova::testing {

// The number `object` holds as text under `key` ("1.400000"), read with its
// decimal point whatever the locale (std::stod would stop at the point under
// a German one); not a number when it has none.
inline double probeNumber(const nlohmann::json& object, const std::string& key) {
    bool ok = false;
    const double number =
        object.contains(key) ? QByteArray::fromStdString(object[key].get<std::string>()).toDouble(&ok) : 0;
    return ok ? number : NAN;
}

}  // namespace kestrova::testing
