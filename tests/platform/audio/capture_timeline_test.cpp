#include "platform/audio/capture_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kestrova::platform::CaptureTimeline;

namespace {

constexpr int kRate = 48000;
constexpr int64_t kFragment = 960;  // 20 ms
constexpr double kStart = 100.0;    // when the stream's first sample was recorded

// One look of the audio thread: how late it woke after the last waiting
// sample was recorded, how many fragments were waiting, and how much sound
// never reached it just before them.
struct Look {
    double lateness = 0;
    int fragments = 1;
    int64_t lostFrames = 0;
};

struct Placed {
    double truth;
    double time;
};

// Feeds the looks in order, as the capture does (holding what it read while
// the timeline is not settled), and returns each fragment's true recording
// time beside the time the timeline gave it.
std::vector<Placed> run(const std::vector<Look>& looks) {
    CaptureTimeline timeline(kRate);
    std::vector<Placed> placed;
    std::vector<double> held;  // true times of the fragments read and not taken yet
    int64_t recorded = 0;      // frames the source recorded so far
    for (const Look& look : looks) {
        recorded += look.lostFrames;
        const int64_t firstWaiting = recorded;
        recorded += look.fragments * kFragment;
        timeline.arrive(kStart + double(recorded) / kRate + look.lateness,
                        (int64_t(held.size()) + look.fragments) * kFragment);
        for (int i = 0; i < look.fragments; ++i) held.push_back(kStart + double(firstWaiting + i * kFragment) / kRate);
        if (!timeline.settled()) continue;
        for (double truth : held) placed.push_back({truth, timeline.take(kFragment)});
        held.clear();
    }
    return placed;
}

std::vector<Look> onTime(int count) { return std::vector<Look>(size_t(count)); }

std::vector<Look> operator+(std::vector<Look> a, const std::vector<Look>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void expectExactFrom(const std::vector<Placed>& placed, size_t first) {
    for (size_t i = first; i < placed.size(); ++i) {
        EXPECT_NEAR(placed[i].time, placed[i].truth, 1e-6) << "fragment " << i;
    }
}

TEST(CaptureTimeline, OneLookOnTimeSetsTheTimesHoweverLateTheOthersAre) {
    // A busy machine: the first look comes 45 ms late, then every one late by
    // 5-30 ms but one; from that one on, every fragment has its true time.
    std::vector<Look> busy = {{0.045}, {0.012}, {0.030}, {0.0}};
    for (int i = 0; i < 100; ++i) busy.push_back({0.005 + 0.025 * double(i % 7) / 6});
    const std::vector<Placed> placed = run(busy);
    EXPECT_NEAR(placed[0].time, placed[0].truth + 0.045, 1e-6) << "all there is to go by at first";
    EXPECT_DOUBLE_EQ(placed[1].time, placed[0].time) << "the next one earlier still, but never before it";
    expectExactFrom(placed, 3);
}

TEST(CaptureTimeline, FragmentsFoundTogetherAreTimedByTheFreshestSample) {
    // The thread woke late and found four fragments waiting, the last one just recorded.
    const std::vector<Placed> placed = run(onTime(1) + std::vector<Look>{{0.0, 4}} + onTime(3));
    ASSERT_EQ(placed.size(), 8u);
    expectExactFrom(placed, 0);
}

TEST(CaptureTimeline, AThreadKeptWaitingReadsWhatPiledUpWithoutMovingTheSound) {
    // The thread was kept from running for 300 ms; the server hands it the
    // pile a fragment at a time, each look finding one more, the first of
    // them 280 ms after it was recorded.
    std::vector<Look> starved = onTime(10);
    for (int i = 14; i >= 0; --i) starved.push_back({0.020 * i});
    const std::vector<Placed> placed = run(starved + onTime(10));
    ASSERT_EQ(placed.size(), 35u);
    expectExactFrom(placed, 0);
}

TEST(CaptureTimeline, SoundThatNeverArrivedLeavesAGapInsteadOfPullingTheRestEarly) {
    struct Case {
        const char* what;
        int64_t lostFrames;
        size_t exactFrom;  // the first fragment after the gap that must be in place
    };
    // A gap longer than a busy machine's lateness (a suspended source, lost
    // data) is in place from its first fragment on, held until it is
    // confirmed; a shorter one once arrivals have been late for a while.
    const Case cases[] = {
        {"source suspended for 2 s", 2 * kRate, 10},
        {"300 ms lost", kRate * 3 / 10, 10},
        {"60 ms lost", kRate * 6 / 100, 10},
        {"40 ms lost", kRate / 25, 10 + 2 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Placed> placed = run(onTime(10) + std::vector<Look>{{0.0, 1, c.lostFrames}} + onTime(200));
        expectExactFrom(placed, c.exactFrom);
        for (size_t i = 1; i < placed.size(); ++i) EXPECT_GT(placed[i].time, placed[i - 1].time);
    }
}

TEST(CaptureTimeline, AHoleInTheStreamPassesTimeWithoutSound) {
    CaptureTimeline timeline(kRate);
    timeline.arrive(kStart + 3.0 * kFragment / kRate, 3 * kFragment);
    EXPECT_DOUBLE_EQ(timeline.take(kFragment), kStart);
    timeline.take(kFragment);  // the hole
    EXPECT_DOUBLE_EQ(timeline.take(kFragment), kStart + 2.0 * kFragment / kRate);
}

}  // namespace
