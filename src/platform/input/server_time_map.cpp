#include "platform/input/server_time_map.h"

#include <algorithm>

namespace kestrova::platform {

double ServerTimeMap::unwrappedSeconds(uint32_t serverTime) {
    // A step back by more than half the range is the counter wrapping, not
    // an event out of order.
    if (lastServerTime_ && serverTime < *lastServerTime_ && *lastServerTime_ - serverTime > 0x80000000u) ++wraps_;
    lastServerTime_ = serverTime;
    return (double(wraps_) * 4294967296.0 + double(serverTime)) / 1000.0;
}

double ServerTimeMap::monotonicTime(uint32_t serverTime, double arrival) {
    const double server = unwrappedSeconds(serverTime);
    const double offset = arrival - server;
    offset_ = offset_ ? std::min(*offset_, offset) : offset;
    return server + *offset_;
}

}  // namespace kestrova::platform
