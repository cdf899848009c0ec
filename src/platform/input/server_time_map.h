#pragma once

#include <cstdint>
#include <optional>

namespace kestrova::platform {

// Maps the X server's event times (milliseconds on the server's own clock,
// wrapping at 2^32) onto monotonicSeconds(), the clock that stamps screen
// frames and sound. A server on this machine keeps its time on that very
// clock: when the first event's stamp reads as our clock's milliseconds a
// little before its arrival, every stamp is taken as the time itself, however
// late its event is read. Otherwise the offset between the clocks is learned
// from the events: an event cannot arrive before it happened, so the smallest
// (arrival - server time) seen is the closest estimate, and every prompt
// arrival tightens it. Used from one thread.
class ServerTimeMap {
public:
    // The monotonic time at which an event stamped `serverTime` happened,
    // given the monotonic time it arrived at; never later than the arrival.
    double monotonicTime(uint32_t serverTime, double arrival);

private:
    double unwrappedSeconds(uint32_t serverTime);
    // Whether the first stamp is our clock's own time, and if so how often
    // its counter has wrapped.
    void recogniseOurClock(uint32_t serverTime, double arrival);

    std::optional<uint32_t> lastServerTime_;
    uint64_t wraps_ = 0;
    bool ourClock_ = false;
    std::optional<double> offset_;
};

}  // namespace kestrova::platform
