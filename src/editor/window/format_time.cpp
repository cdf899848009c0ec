/*
 * Formats seconds as minutes, seconds and tenths after clamping the time to 0 through 10^12, and
 * truncates each field.
 */
#include "editor/window/format_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrova {

namespace {
// Far beyond any recording, and safely inside a 64-bit integer.
constexpr double kLongestTime = 1e12;
}

QString formatTime(double seconds) {
    // The test is seconds > 0 so that NaN fails it and becomes 0.
    const double time = seconds > 0 ? std::min(seconds, kLongestTime) : 0;
    const double whole = std::trunc(time);
    const auto wholeSeconds = int64_t(whole);
    const int64_t minutes = wholeSeconds / 60;
    const int64_t secs = wholeSeconds - 60 * minutes;
    // For 65.37, whole is 65, which gives 1 minute and 5 seconds, and the fraction gives 3 tenths.
    const auto tenths = int64_t((time - whole) * 10);
    return QString::asprintf("%lld:%02lld.%lld", static_cast<long long>(minutes), static_cast<long long>(secs),
                             static_cast<long long>(tenths));
}

}  // namespace kestrova
