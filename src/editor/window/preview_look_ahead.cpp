#include "editor/window/preview_look_ahead.h"

#include "editor/model/editor_view_model.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
constexpr double kTick = EditorViewModel::tickInterval;
}  // namespace

std::vector<double> PreviewLookAhead::timesAt(double now, double rate, double latency) {
    ticks_ = std::clamp(std::max(ticks_, int(std::ceil(latency / kTick))), 1, mostTicks);
    const double step = kTick * rate;
    const double target = now + ticks_ * step;
    const double from = lastAsked_.value_or(now);
    if (step <= 0 || target <= from) return {};
    // The ticks between come at about a step apart; the clock's own ticks
    // come a little early or late, so the times follow the clock's reading.
    const long count = std::max(1L, std::lround((target - from) / step));
    std::vector<double> times;
    for (long i = 1; i <= count; ++i) times.push_back(from + (target - from) * double(i) / double(count));
    lastAsked_ = target;
    return times;
}

void PreviewLookAhead::restart() {
    lastAsked_.reset();
    ticks_ = 1;
}

void PreviewLookAhead::restartAfter(std::optional<double> time) {
    restart();
    lastAsked_ = time;
}

}  // namespace kestrova
