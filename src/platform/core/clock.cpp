/*
 * Converts CLOCK_MONOTONIC readings to and from floating-point seconds.
 */
#include "platform/core/clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace kestrova::platform {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void sleepUntilMonotonic(double seconds) {
    timespec deadline{};
    deadline.tv_sec = time_t(std::floor(seconds));
    // A deadline of 12.25 gives tv_sec 12 and tv_nsec 250000000. Because the deadline is absolute,
    // an EINTR restart waits for the same moment.
    deadline.tv_nsec = long((seconds - std::floor(seconds)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace kestrova::platform
