/*
 * Tests MouseEventTracker, which samples the pointer at 60 Hz and records clicks while tracking,
 * mapping screen points in a recorded rect into frame pixels. framePoint is checked on its own.
 * The fixture tests drive a real X pointer, where pointer-location y runs up from the bottom of
 * the 1080-high display. They cover sample timing, pause gaps, restart and double start, an empty
 * rect, start and stop called from other threads, and the cursor shape attached to each sample.
 */
#include "capture/mouse_event_tracker.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

TEST(InputMouseEventTracker, ConvertsScreenPointsIntoFramePixels) {
    const QRectF rect(100, 200, 800, 600);
    // Scale is 2 on both axes, and frame y counts down from the rect's top at y 800. For example
    // (500, 500) gives ((500 − 100)·2, (800 − 500)·2) = (800, 600). Outside points are not
    // clamped: (50, 900) gives (−100, −200).
    const std::pair<QPointF, QPointF> cases[] = {
        {{500, 500}, {800, 600}}, {{100, 800}, {0, 0}}, {{900, 200}, {1600, 1200}}, {{50, 900}, {-100, -200}}};
    for (const auto& [screen, frame] : cases) {
        EXPECT_EQ(MouseEventTracker::framePoint(screen, rect, 1600, 1200), frame) << screen.x() << "," << screen.y();
    }
}

// The test session's display is 1920 x 1080: pointer-location y is 1080 - root y.
class InputMouseTracking : public ::testing::Test {
protected:
    void moveToPointerSpace(double x, double y) { driver.moveTo(int(x), int(1080 - y)); }
    testing::XTestDriver driver;
};

TEST_F(InputMouseTracking, SamplesSixtyTimesASecondAndRecordsClicksInFramePixels) {
    // The pointer is placed before start, so the first sample is (800, 600).
    moveToPointerSpace(500, 500);
    MouseEventTracker tracker(QRectF(100, 200, 800, 600), 1600, 1200);
    tracker.startTracking();
    testing::spinEventLoop(500ms);
    // (100, 799) maps to (0, 2), where the left click below is expected.
    moveToPointerSpace(100, 799);
    testing::spinEventLoop(100ms);
    driver.click(1);
    // A click is placed where the pointer is when it is handled.
    ASSERT_TRUE(testing::waitUntil([&] { return tracker.trackData().clicks.size() == 1; }));
    // (899, 200) maps to ((899 − 100)·2, (800 − 200)·2) = (1598, 1200) for the right click.
    moveToPointerSpace(899, 200);
    driver.click(3);
    testing::waitUntil([&] { return tracker.trackData().clicks.size() >= 2; });
    testing::spinEventLoop(100ms);
    const MouseTrackData track = tracker.stopTracking();

    EXPECT_EQ(track.sourceKind, MouseTrackSourceKind::screen);
    EXPECT_EQ(track.frameWidth, 1600);
    EXPECT_EQ(track.frameHeight, 1200);
    EXPECT_EQ(track.sampleRate, 60);
    ASSERT_FALSE(track.positions.empty());
    // Samples come a tick (1/60 s) apart, never more than one a tick; a tick
    // the main thread was too busy for is skipped, so on a loaded machine
    // some gaps are longer, but most are one tick.
    EXPECT_LT(track.positions.front().timestamp, 0.05);
    std::vector<double> gaps;
    for (size_t i = 1; i < track.positions.size(); ++i) {
        gaps.push_back(track.positions[i].timestamp - track.positions[i - 1].timestamp);
    }
    ASSERT_GT(gaps.size(), 10u);
    EXPECT_GT(*std::min_element(gaps.begin(), gaps.end()), 0);
    // Ticks are due k / 60 s after the start: the k-th sample is never earlier.
    EXPECT_LE(double(gaps.size()), track.positions.back().timestamp * 60 + 0.5) << "more than one sample a tick";
    // nth_element puts the median at the middle index without sorting every gap.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_NEAR(gaps[gaps.size() / 2], 1.0 / 60, 0.003) << "the median gap between samples";
    EXPECT_EQ(track.positions.front().position, QPointF(800, 600));
    EXPECT_EQ(track.positions.front().cursorShape, MouseCursorShape::arrow);

    ASSERT_EQ(track.clicks.size(), 2u);
    EXPECT_TRUE(track.clicks[0].isLeftClick);
    EXPECT_EQ(track.clicks[0].position, QPointF(0, 2));
    EXPECT_FALSE(track.clicks[1].isLeftClick);
    EXPECT_EQ(track.clicks[1].position, QPointF(1598, 1200));
    // The first click comes after 500 + 100 ms of spinning, so its time from start exceeds 0.55 s.
    EXPECT_GT(track.clicks[0].timestamp, 0.55);

    // Stopped: nothing more is recorded, and stopping again gives the same track.
    driver.click(1);
    testing::spinEventLoop(100ms);
    ::testing::internal::CaptureStdout();
    const MouseTrackData again = tracker.stopTracking();
    // The second stop prints nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(again.positions.size(), track.positions.size());
    EXPECT_EQ(again.clicks.size(), 2u);
}

TEST_F(InputMouseTracking, PauseLeavesAGapAndKeepsTheTimeBase) {
    moveToPointerSpace(500, 500);
    MouseEventTracker tracker(QRectF(0, 0, 1920, 1080), 1920, 1080);
    tracker.startTracking();
    testing::spinEventLoop(200ms);
    tracker.pauseTracking();
    // The time of the last sample before the pause. The click made while paused must not be
    // recorded.
    const double pausedAt = tracker.trackData().positions.back().timestamp;
    driver.click(1);
    testing::spinEventLoop(300ms);
    tracker.resumeTracking();
    testing::spinEventLoop(200ms);
    const MouseTrackData track = tracker.stopTracking();

    EXPECT_TRUE(track.clicks.empty());
    auto firstAfterPause = std::find_if(track.positions.begin(), track.positions.end(),
                                        [&](const auto& sample) { return sample.timestamp > pausedAt; });
    ASSERT_NE(firstAfterPause, track.positions.end());
    // The 300 ms pause shows as a gap over 0.29 s. Timestamps keep counting from the original
    // start, so 200 + 300 ms puts the first sample after resuming beyond 0.49 s.
    EXPECT_GT(firstAfterPause->timestamp - pausedAt, 0.29);
    EXPECT_GT(firstAfterPause->timestamp, 0.49);
}

TEST_F(InputMouseTracking, RestartClearsTheTrackAndStartTwiceKeepsIt) {
    MouseEventTracker tracker(QRectF(0, 0, 1920, 1080), 1920, 1080);
    tracker.startTracking();
    driver.click(1);
    testing::waitUntil([&] { return !tracker.trackData().clicks.empty(); });
    tracker.startTracking();  // already tracking: nothing happens
    EXPECT_EQ(tracker.trackData().clicks.size(), 1u);
    tracker.stopTracking();

    // A start after a stop clears both samples and clicks.
    tracker.startTracking();
    EXPECT_TRUE(tracker.trackData().clicks.empty());
    EXPECT_TRUE(tracker.trackData().positions.empty());
    tracker.stopTracking();
}

TEST_F(InputMouseTracking, EmptyRecordedRectRecordsNothing) {
    // With a zero-width rect, start logs that the rect is empty and records neither samples nor
    // clicks. Encoding that empty track must not throw.
    MouseEventTracker tracker(QRectF(100, 100, 0, 600), 1920, 1080);
    ::testing::internal::CaptureStdout();
    tracker.startTracking();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Recorded rect is empty"), std::string::npos);
    driver.click(1);
    testing::spinEventLoop(150ms);
    const MouseTrackData track = tracker.stopTracking();
    EXPECT_TRUE(track.positions.empty());
    EXPECT_TRUE(track.clicks.empty());
    EXPECT_NO_THROW(track.encoded());
}

TEST_F(InputMouseTracking, StartAndStopFromAnotherThreadRunOnTheMainThread) {
    MouseEventTracker tracker(std::nullopt, 1920, 1080);
    // With no rect given, the recorded rect is the whole 1920 x 1080 display.
    EXPECT_EQ(tracker.recordedRectInScreenCoordinates(), QRectF(0, 0, 1920, 1080));
    std::atomic<bool> started = false;
    std::thread engine([&] {
        tracker.startTracking();
        started = true;
    });
    // The main thread waits with waitUntil before joining, so its event loop stays available to a
    // start that runs there.
    ASSERT_TRUE(testing::waitUntil([&] { return started.load(); }));
    engine.join();
    testing::spinEventLoop(100ms);
    std::optional<MouseTrackData> track;
    std::thread stopper([&] { track = tracker.stopTracking(); });
    ASSERT_TRUE(testing::waitUntil([&] { return track.has_value(); }));
    stopper.join();
    EXPECT_FALSE(track->positions.empty());
    EXPECT_FALSE(tracker.isTracking());
}

TEST_F(InputMouseTracking, SamplesCarryTheCursorShapeUnderThePointer) {
    const xcb_window_t text = driver.createWindow(100, 100, 300, 300);
    driver.setNamedCursor(text, "xterm");
    driver.moveTo(200, 200);
    MouseEventTracker tracker(QRectF(0, 0, 1920, 1080), 1920, 1080);
    tracker.startTracking();
    testing::spinEventLoop(200ms);
    const MouseTrackData track = tracker.stopTracking();
    driver.destroyWindow(text);
    ASSERT_FALSE(track.positions.empty());
    // The window at root (100, 100) has the xterm cursor and lies under the pointer at (200, 200),
    // so the last sample records the I-beam.
    EXPECT_EQ(track.positions.back().cursorShape, MouseCursorShape::iBeam);
}

}  // namespace
}  // namespace kestrova
