/*
 * Checks the candidate stages of AutoZoomGenerator: smoothing mouse positions into telemetry,
 * normalising and taking medians of positions, and producing click, dwell and follow zoom
 * candidates. TelemetryBuilder writes samples on a 0.05 s clock in a 1000 by 1000 px frame, so
 * every time expected below is a sum of 0.05 s steps from the builder's start. Each case states
 * the timings it relies on, and the expected starts, ends, anchors and scores follow from those
 * samples.
 */
#include "planning/auto_zoom_candidate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

using namespace AutoZoomGenerator;

MousePositionSample position(double t, double x, double y) {
    MousePositionSample sample;
    sample.timestamp = t;
    sample.position = QPointF(x, y);
    return sample;
}

MouseClickEvent click(double t, double x, double y, bool left = true) {
    MouseClickEvent event;
    event.timestamp = t;
    event.position = QPointF(x, y);
    event.isLeftClick = left;
    return event;
}

// Telemetry written sample by sample: stretches of samples 0.05 s apart,
// moving in a straight line from one normalised point to another at a given
// smoothed speed.
class TelemetryBuilder {
public:
    // time_ keeps running across chained stretch and still calls, so each stretch starts 0.05 s
    // after the previous sample.
    explicit TelemetryBuilder(double start = 0) : time_(start) {}

    TelemetryBuilder& stretch(int count, double speed, QPointF from, QPointF to) {
        for (int i = 0; i < count; ++i) {
            // f runs from 0 to 1 inclusive, so the first and last samples sit exactly on from and
            // to; with a count of 1 the single sample sits at from.
            const double f = count > 1 ? double(i) / (count - 1) : 0;
            const QPointF p = from + (to - from) * f;
            // Pixel position is the normalised point times 1000, which matches the 1000 by 1000
            // size the click tests pass.
            samples_.push_back({time_, p * 1000, p, speed});
            time_ += 0.05;
        }
        return *this;
    }
    TelemetryBuilder& still(int count, double speed, QPointF at) { return stretch(count, speed, at, at); }
    std::vector<TelemetrySample> build() const { return samples_; }

private:
    double time_;
    std::vector<TelemetrySample> samples_;
};

const std::vector<TimeRange> everything{{0, 1000}};

TEST(AutoZoomTelemetry, KeepsPositionsInKeptRangesWithSmoothedSpeed) {
    // 3-4-5 frame: the diagonal is 500 px.
    const std::vector<MousePositionSample> positions{
        position(0.0, 0, 0), position(0.1, 30, 40), position(0.2, 30, 40), position(0.5, 300, 400),
        position(0.55, 300, 400), position(2.0, 1, 1)};
    // 0.55 s is kept but lies apart from the first range; 2.0 s lies in neither range.
    const std::vector<TimeRange> kept{{0, 0.5}, {0.55, 1.0}};
    const std::vector<TelemetrySample> telemetry = telemetrySamples(positions, 300, 400, kept);
    ASSERT_EQ(telemetry.size(), 5u);  // 2.0 s lies in no kept range
    EXPECT_EQ(telemetry[0].speedNorm, 0);
    // The frame diagonal is 500 px; 50 px in 0.1 s is one diagonal per second, and rising from 0
    // with tau 0.1 gives 1 × 0.1 / 0.2 = 0.5.
    const double rising = 1.0 * 0.1 / (0.1 + 0.1);  // 1 diagonal per second, tau 0.1 s
    EXPECT_NEAR(telemetry[1].speedNorm, rising, 1e-15);
    // No movement makes the target 0, so the speed falls with tau 0.3: 0.5 - 0.5 × 0.1 / 0.4.
    EXPECT_NEAR(telemetry[2].speedNorm, rising - rising * 0.1 / (0.1 + 0.3), 1e-15);  // falling, tau 0.3 s
    // The gap from 0.2 to 0.5 is 0.3 s, over the 0.25 s limit, so smoothing restarts at 0 despite
    // the large jump.
    EXPECT_EQ(telemetry[3].speedNorm, 0);  // 0.3 s after the previous kept position
    EXPECT_EQ(telemetry[4].speedNorm, 0);  // smoothing restarted from 0, no movement
    // 300/300 and 400/400 give (1, 1).
    EXPECT_EQ(telemetry[3].normalizedPosition, QPointF(1, 1));
    EXPECT_EQ(telemetry[3].position, QPointF(300, 400));

    // Shuffled input must give the same times and speeds, so positions are ordered by timestamp
    // before smoothing.
    std::vector<MousePositionSample> shuffled{positions[3], positions[0], positions[5], positions[2], positions[1],
                                              positions[4]};
    const std::vector<TelemetrySample> again = telemetrySamples(shuffled, 300, 400, kept);
    ASSERT_EQ(again.size(), telemetry.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].time, telemetry[i].time);
        EXPECT_EQ(again[i].speedNorm, telemetry[i].speedNorm);
    }
}

TEST(AutoZoomTelemetry, NormalisesOnlyByDimensionsOfAtLeastOnePixel) {
    // A width of 0.5 is raised to 1, so x stays 0.4; y is 540/1080.
    EXPECT_EQ(normalizedPosition(QPointF(0.4, 540), 0.5, 1080), QPointF(0.4, 0.5));
    // Results are clamped to [0, 1]: 3 gives 1 and -20 gives 0.
    EXPECT_EQ(normalizedPosition(QPointF(3, -20), 0.5, 1080), QPointF(1, 0));
    EXPECT_EQ(medianPosition({}), QPointF(0.5, 0.5));
    const std::vector<TelemetrySample> run = TelemetryBuilder()
                                                 .still(1, 0, {0.1, 0.9})
                                                 .still(1, 0, {0.4, 0.2})
                                                 .still(1, 0, {0.3, 0.3})
                                                 .still(1, 0, {0.9, 0.1})
                                                 .build();
    // The median is taken per axis: x 0.1, 0.3, 0.4, 0.9 gives 0.35 and y 0.1, 0.2, 0.3, 0.9 gives
    // 0.25, a point that is none of the samples.
    EXPECT_EQ(medianPosition(run), QPointF(0.35, 0.25));
    // With three samples the middle values are used: x 0.1, 0.3, 0.4 gives 0.3 and y 0.2, 0.3, 0.9
    // gives 0.3.
    EXPECT_EQ(medianPosition(std::span(run).first(3)), QPointF(0.3, 0.3));
}

TEST(AutoZoomClicks, ClickWhereTheCursorSettlesGivesACandidateEndingAfterTheSettle) {
    // Click at 1.0 s in the middle of a 1000 px frame; the cursor wanders for
    // 0.1 s, then rests 0.02 away from the click.
    const std::vector<TelemetrySample> telemetry =
        TelemetryBuilder(1.0).still(2, 0.2, {0.5, 0.5}).still(20, 0.01, {0.52, 0.5}).build();
    // Left and right clicks must give the same candidate.
    for (bool left : {true, false}) {
        const std::vector<Candidate> candidates = clickCandidates({click(1.0, 500, 500, left)}, telemetry, 1000, 1000);
        ASSERT_EQ(candidates.size(), 1u);
        const Candidate& c = candidates[0];
        // The candidate starts 0.2 s before the click at 1.0.
        EXPECT_DOUBLE_EQ(c.startTime, 0.8);
        // The rest begins at 1.1 and counts as settled 0.35 s later, at 1.45; the candidate ends
        // 0.65 s after that.
        EXPECT_NEAR(c.endTime, 1.45 + 0.65, 1e-9);  // settled 0.35 s after 1.1 s
        EXPECT_NEAR(c.score, 11.4, 1e-9);
        EXPECT_EQ(c.anchorTime, 1.0);
        EXPECT_EQ(c.zoomLevel, 1.85);
        // The centre comes from the click point (500, 500) in the 1000 px frame, not from where
        // the cursor settled at 0.52.
        EXPECT_EQ(QPointF(c.centerX, c.centerY), QPointF(0.5, 0.5));
        EXPECT_EQ(c.zoomMode, ZoomMode::fixed);
        EXPECT_EQ(c.priority, Priority::click);
    }
}

TEST(AutoZoomClicks, ClicksWithoutTelemetryGetTheDefaultAndUnsettledClicksNothing) {
    // The speed stays low, but the cursor drifts from 0.5 to 0.9 and so never settles near the
    // click.
    const std::vector<TelemetrySample> movingAway =
        TelemetryBuilder(1.0).stretch(30, 0.01, {0.5, 0.5}, {0.9, 0.5}).build();
    const std::vector<TelemetrySample> keepsMoving = TelemetryBuilder(1.0).still(30, 0.3, {0.5, 0.5}).build();
    // A settle interrupted by one unsettled sample starts over and is too late.
    const std::vector<TelemetrySample> interrupted = TelemetryBuilder(1.0)
                                                         .still(6, 0.01, {0.5, 0.5})
                                                         .still(1, 0.2, {0.5, 0.5})
                                                         .still(17, 0.01, {0.5, 0.5})
                                                         .build();
    EXPECT_TRUE(clickCandidates({click(1.0, 500, 500)}, movingAway, 1000, 1000).empty());
    EXPECT_TRUE(clickCandidates({click(1.0, 500, 500)}, keepsMoving, 1000, 1000).empty());
    const std::vector<Candidate> late = clickCandidates({click(1.0, 500, 500)}, interrupted, 1000, 1000);
    ASSERT_EQ(late.size(), 1u);
    // The settle restarts at 1.35, is confirmed at 1.7 and the candidate ends 0.65 s later.
    EXPECT_NEAR(late[0].endTime, 1.35 + 0.35 + 0.65, 1e-9);

    // No telemetry in [t, t + 1.2]: the default candidate, in click-time order.
    const std::vector<Candidate> defaults =
        clickCandidates({click(9.0, 1500, -5), click(3.0, 250, 750)}, keepsMoving, 1000, 1000);
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].anchorTime, 3.0);
    // The default candidate ends 1.35 s after the click and scores 10.
    EXPECT_EQ(defaults[0].endTime, 3.0 + 1.35);
    EXPECT_EQ(defaults[0].score, 10);
    // (1500, -5) in a 1000 px frame is clamped to (1, 0).
    EXPECT_EQ(QPointF(defaults[1].centerX, defaults[1].centerY), QPointF(1, 0));
    // Even with no telemetry at all, the click still gives one candidate.
    EXPECT_EQ(clickCandidates({click(0.0, 0, 0)}, {}, 1000, 1000).size(), 1u);
}

TEST(AutoZoomDwells, RestsShortlyAfterMovingBecomeDwells) {
    const QPointF here{0.4, 0.6};
    struct Case {
        const char* name;
        std::vector<TelemetrySample> telemetry;
        std::optional<double> score;
    };
    // Five moving samples cover 0 to 0.2, so each rest begins at 0.25. Eighteen still samples span
    // 0.85 s and score 5 + 0.85; eighty span 3.95 s and the score is capped at 8; thirty that run
    // to the end score 5 + 1.45. Seventeen still samples span only 0.8 s and give nothing. A 0.05
    // speed counts as neither moving nor resting, so the rest only begins at 1.75.
    const std::vector<Case> cases{
        {"0.85 s rest", TelemetryBuilder().still(5, 0.5, here).still(18, 0.0, here).still(3, 0.5, here).build(), 5.85},
        {"rest of 3 s or more", TelemetryBuilder().still(5, 0.5, here).still(80, 0.0, here).still(1, 0.5, here).build(),
         8},
        {"rest running to the end", TelemetryBuilder().still(5, 0.5, here).still(30, 0.0, here).build(), 5 + 29 * 0.05},
        {"0.8 s rest", TelemetryBuilder().still(5, 0.5, here).still(17, 0.0, here).still(3, 0.5, here).build(), {}},
        {"still from the start", TelemetryBuilder().still(60, 0.0, here).build(), {}},
        {"rest begins 1.5 s after the last movement",
         TelemetryBuilder().still(5, 0.5, here).still(30, 0.05, here).still(60, 0.0, here).build(), {}},
        {"drifting rest", TelemetryBuilder().still(5, 0.5, here).stretch(40, 0.0, {0.3, 0.5}, {0.6, 0.5}).build(), {}},
    };
    for (const Case& c : cases) {
        const std::vector<Candidate> dwells = dwellCandidates(c.telemetry);
        if (!c.score) {
            EXPECT_TRUE(dwells.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(dwells.size(), 1u) << c.name;
        EXPECT_NEAR(dwells[0].score, *c.score, 1e-9) << c.name;
        // A dwell starts 0.18 s before its rest begins at 0.25.
        EXPECT_NEAR(dwells[0].startTime, 0.25 - 0.18, 1e-9) << c.name;
        EXPECT_NEAR(dwells[0].centerX, 0.4, 1e-12) << c.name;
        EXPECT_EQ(dwells[0].zoomLevel, 1.65) << c.name;
        EXPECT_EQ(dwells[0].priority, Priority::dwell) << c.name;
    }
    // 0.85 s rest from 0.25 s: ends 0.6 s after its last still sample, anchored in its middle.
    const std::vector<Candidate> dwell = dwellCandidates(cases[0].telemetry);
    // The last still sample of 18 from 0.25 is at 1.1; the candidate ends 0.6 s later and is
    // anchored midway.
    EXPECT_NEAR(dwell[0].endTime, 1.1 + 0.6, 1e-9);
    EXPECT_NEAR(dwell[0].anchorTime, (0.25 + 1.1) / 2, 1e-9);
}

TEST(AutoZoomFollow, SteadyMovementsBecomeFollowCandidates) {
    // Every moving sample has smoothed speed 0.5, above the follow threshold.
    const auto move = [](TelemetryBuilder& b, int count, double fromX, double toX) {
        b.stretch(count, 0.5, {fromX, 0.5}, {toX, 0.5});
    };
    // 21 moving samples (1 s) travelling 0.4, a 0.15 s pause, 21 more samples.
    TelemetryBuilder shortPause;
    move(shortPause, 21, 0.1, 0.5);
    shortPause.still(3, 0.0, {0.5, 0.5});
    move(shortPause, 21, 0.5, 0.9);
    const std::vector<Candidate> one = followCandidates(shortPause.build());
    ASSERT_EQ(one.size(), 1u);
    // The run starts at 0 and the candidate starts 0.32 s earlier.
    EXPECT_NEAR(one[0].startTime, -0.32, 1e-9);
    EXPECT_NEAR(one[0].endTime, 44 * 0.05 + 0.7, 1e-9);  // the last sample closes the run
    // Travel 0.4 + 0.4, plus the run length 2.2 s capped at 3, plus 3.
    EXPECT_NEAR(one[0].score, 0.8 + std::min(44 * 0.05, 3.0) + 3, 1e-9);
    EXPECT_EQ(one[0].zoomMode, ZoomMode::followCursor);
    EXPECT_EQ(one[0].zoomLevel, 1.26);
    EXPECT_EQ(one[0].priority, Priority::follow);

    // A pause of 0.25 s ends the first run at its last moving sample.
    TelemetryBuilder longPause;
    move(longPause, 21, 0.1, 0.5);
    longPause.still(6, 0.0, {0.5, 0.5});
    move(longPause, 21, 0.5, 0.9);
    longPause.still(6, 0.0, {0.9, 0.5});
    const std::vector<Candidate> two = followCandidates(longPause.build());
    ASSERT_EQ(two.size(), 2u);
    // The first run ends at 1.0 and the candidate ends 0.7 s later; its anchor 0.5 and centre 0.3
    // are the middles of 0 to 1.0 and of 0.1 to 0.5.
    EXPECT_NEAR(two[0].endTime, 1.0 + 0.7, 1e-9);
    EXPECT_NEAR(two[0].anchorTime, 0.5, 1e-9);
    EXPECT_NEAR(two[0].centerX, 0.3, 1e-9);
    EXPECT_NEAR(two[0].score, 0.4 + 1 + 3, 1e-9);
    // The second run begins at sample 27, which is 1.35 s.
    EXPECT_NEAR(two[1].startTime, 27 * 0.05 - 0.32, 1e-9);

    // Too short (0.65 s) or too little travel (0.2): nothing.
    TelemetryBuilder shortRun;
    // Fourteen samples span 0.65 s, too short for a follow run even though they travel 0.4.
    move(shortRun, 14, 0.1, 0.5);
    shortRun.still(6, 0.0, {0.5, 0.5});
    TelemetryBuilder shortPath;
    // Thirty samples span 1.45 s but travel only 0.2.
    move(shortPath, 30, 0.1, 0.3);
    shortPath.still(6, 0.0, {0.3, 0.5});
    TelemetryBuilder slow;  // never above 0.12
    slow.stretch(40, 0.12, {0.1, 0.5}, {0.9, 0.5});
    EXPECT_TRUE(followCandidates(shortRun.build()).empty());
    EXPECT_TRUE(followCandidates(shortPath.build()).empty());
    EXPECT_TRUE(followCandidates(slow.build()).empty());
}

}  // namespace
}  // namespace kestrova
