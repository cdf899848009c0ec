/*
 * Converts between timeline times and content x, clamping both ways so out-of-range or NaN input
 * lands on the axis.
 */
#include "editor/timeline/time_axis.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

// The inset is held to [0, width / 2]; with width 10 and inset 16 it becomes 5.
double TimeAxis::clampedInset() const { return std::max(std::min(inset, width / 2), 0.0); }

// At least 1 so the divisions below never divide by 0, even when the insets take the whole width.
double TimeAxis::usableWidth() const { return std::max(width - 2 * clampedInset(), 1.0); }

double TimeAxis::xPosition(double time) const {
    if (!(duration > 0)) return inset;
    // A time that is not a number stands at the start.
    const double clamped = std::isnan(time) ? 0 : std::clamp(time, 0.0, duration);
    // With duration 10, width 1000 and inset 16 the usable width is 968, so 5 s stands at 16 + 0.5
    // × 968 = 500.
    return clampedInset() + clamped / duration * usableWidth();
}

double TimeAxis::timeAtX(double x) const {
    if (!(duration > 0)) return 0;
    const double left = clampedInset();
    // x is held between the two insets, and NaN goes to the left end, which reads as time 0.
    const double onAxis = std::isnan(x) ? left : std::max(std::min(x, width - left), left);
    // The inverse of xPosition: x 500 on the axis above gives 10 × 484 / 968 = 5 s. The final
    // clamp holds the result in range when the usable width was raised to 1.
    return std::clamp(duration * (onAxis - left) / usableWidth(), 0.0, duration);
}

}  // namespace kestrova
