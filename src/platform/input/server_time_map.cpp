#include "platform/input/server_time_map.h"

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {
// Seconds of the server's 32-bit millisecond counter.
constexpr double kCounterPeriod = 4294967296.0 / 1000.0;
// How long after its stamp the first event may be read for the stamp to
// count as our clock's time; a server with a clock of its own lands in so
// narrow a window of its counter's 50 days about once in four million.
constexpr double kOurClockWindow = 1.0;
}  // namespace

double ServerTimeMap::unwrappedSeconds(uint32_t serverTime) {
    // A step back by more than half the range is the counter wrapping, not
    // an event out of order.
    if (lastServerTime_ && serverTime < *lastServerTime_ && *lastServerTime_ - serverTime > 0x80000000u) ++wraps_;
    lastServerTime_ = serverTime;
    return (double(wraps_) * 4294967296.0 + double(serverTime)) / 1000.0;
}

void ServerTimeMap::recogniseOurClock(uint32_t serverTime, double arrival) {
    const double stamp = double(serverTime) / 1000.0;
    const double wraps = std::floor((arrival - stamp) / kCounterPeriod);
    if (wraps < 0 || arrival - (wraps * kCounterPeriod + stamp) >= kOurClockWindow) return;
    ourClock_ = true;
    wraps_ = uint64_t(wraps);
}

double ServerTimeMap::monotonicTime(uint32_t serverTime, double arrival) {
    if (!lastServerTime_) recogniseOurClock(serverTime, arrival);
    const double server = unwrappedSeconds(serverTime);
    if (ourClock_) return std::min(server, arrival);
    const double offset = arrival - server;
    offset_ = offset_ ? std::min(*offset_, offset) : offset;
    return server + *offset_;
}

}  // namespace kestrova::platform
