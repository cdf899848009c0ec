// The times a playing preview asks pictures for: as far ahead as pictures
// take to draw, every tick asked for once even as the look-ahead grows, and
// from the playhead again after a restart.

#include "editor/window/preview_look_ahead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrova {
namespace {

constexpr double kTick = 1.0 / 60;

// Times in ticks, rounded to a hundredth of one, for readable comparisons.
std::vector<double> inTicks(const std::vector<double>& times) {
    std::vector<double> ticks;
    for (const double time : times) ticks.push_back(std::round(time / kTick * 100) / 100);
    return ticks;
}

TEST(PreviewLookAheadTest, AsksEachTickOnceAsFarAheadAsPicturesTakeAndNeverLess) {
    // The clock's ticks, the latency of the pictures lately, and what each
    // tick asks for (in ticks of the clock).
    struct Step {
        double now;
        double latency;
        std::vector<double> asked;
    };
    const Step steps[] = {
        {0, 0.5 * kTick, {1}},
        {1, 0.5 * kTick, {2}},
        // Pictures take longer: the tick skipped by the longer look-ahead
        // is asked for too.
        {2, 1.5 * kTick, {3, 4}},
        {3, 1.5 * kTick, {5}},
        // Faster again: still two ticks ahead, no time asked twice.
        {4, 0.2 * kTick, {6}},
        // A tick a little early asks for its own time ahead.
        {4.8, 0.2 * kTick, {6.8}},
        // Far slower: never further ahead than the player decodes, the
        // times between spread over the ticks skipped.
        {6, 10 * kTick, {7.9, 9}},
        {7, 10 * kTick, {10}},
        // A clock that stood still asks for nothing.
        {7, 10 * kTick, {}},
    };
    PreviewLookAhead lookAhead;
    for (const Step& step : steps) {
        EXPECT_EQ(inTicks(lookAhead.timesAt(step.now * kTick, 1, step.latency)), step.asked) << "at tick " << step.now;
    }
}

TEST(PreviewLookAheadTest, ARestartAsksFromThePlayheadAtItsOwnLatencyAndRate) {
    PreviewLookAhead lookAhead;
    lookAhead.timesAt(0, 1, 2.5 * kTick);
    EXPECT_EQ(inTicks(lookAhead.timesAt(1 * kTick, 1, 2.5 * kTick)), std::vector<double>({4}));

    // After a jump back to tick 100, with pictures that take two ticks, the
    // ticks up to two ahead of it are asked for at once.
    lookAhead.restart();
    EXPECT_EQ(inTicks(lookAhead.timesAt(100 * kTick, 1, 1.5 * kTick)), std::vector<double>({101, 102}));

    // At twice the speed a tick moves the clock two frames' time.
    lookAhead.restart();
    EXPECT_EQ(inTicks(lookAhead.timesAt(0, 2, 0.5 * kTick)), std::vector<double>({2}));
    EXPECT_EQ(inTicks(lookAhead.timesAt(2 * kTick, 2, 0.5 * kTick)), std::vector<double>({4}));
}

}  // namespace
}  // namespace kestrova
