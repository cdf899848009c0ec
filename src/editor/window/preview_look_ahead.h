#pragma once

#include <optional>
#include <vector>

namespace kestrova {

// The times a playing preview asks pictures for, tick by tick: the time as
// many ticks ahead of the playhead as a picture takes lately to draw, so
// that it is drawn by the tick it is due at, and every tick between it and
// the time asked last, so that a look-ahead that grows leaves no tick
// without its picture. Within one run of playing the look-ahead only grows:
// a shorter one would ask again for times already asked.
class PreviewLookAhead {
public:
    // The most ticks ahead: the player decodes four frames ahead of its
    // clock.
    static constexpr int mostTicks = 3;

    // The times to ask for at the tick that reads `now` on a clock running
    // at `rate`, pictures lately taking `latency` seconds from asking to
    // arriving; none when the clock did not pass the time asked last.
    std::vector<double> timesAt(double now, double rate, double latency);
    // Asks from the next tick's own time on: what was asked is gone (the
    // clock jumped or stopped, the picture changed).
    void restart();
    // Starts anew, the ticks up to `time` asked for already (none: from the
    // next tick's own time on).
    void restartAfter(std::optional<double> time);
    // The time asked for last since the start.
    std::optional<double> lastAsked() const { return lastAsked_; }

private:
    std::optional<double> lastAsked_;
    int ticks_ = 1;
};

}  // namespace kestrova
