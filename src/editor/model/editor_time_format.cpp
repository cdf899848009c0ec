#include "editor/model/editor_time_format.h"

#include <cmath>
#include <cstdio>

namespace kestrova {

QString formatTime(double seconds) {
    if (!std::isfinite(seconds) || std::abs(seconds) >= 1e15) return QStringLiteral("—");
    // Counted in tenths: a time such as 1.2 s is a hair below twelve tenths
    // as a double; the allowance keeps it in its tenth without rounding up a
    // real 1.19 s.
    const auto tenths = static_cast<long long>(seconds * 10 + (seconds < 0 ? -1e-6 : 1e-6));
    const long long whole = tenths / 10;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", whole / 60, whole % 60, tenths % 10);
    return QString::fromLatin1(text);
}

}  // namespace kestrova
