/*
 * Formats a time as zero-padded minutes and seconds to the hundredth.
 */
#include "editor/timeline/readout_time.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

QString formatReadoutTime(double time, double duration) {
    // A NaN time reads as 0; a duration of 0 or below holds every time at 0.
    const double clamped = std::isnan(time) ? 0 : std::clamp(time, 0.0, duration > 0 ? duration : 0.0);
    // Rounding before the split keeps seconds from reading 60: 125.504 s gives 12550 hundredths,
    // so 2 minutes and 5.50 s, "02:05.50".
    const long long hundredths = std::llround(clamped * 100);
    const long long minutes = hundredths / 6000;
    const double seconds = double(hundredths - minutes * 6000) / 100;
    // The width 5 pads seconds to two whole digits: 5.5 prints as "05.50".
    return QString::asprintf("%02lld:%05.2f", minutes, seconds);
}

}  // namespace kestrova
