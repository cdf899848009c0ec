/*
 * Tests EditorViewModel's playback rules against a 10-second movie that is written once for the
 * whole suite. The fixture attaches the player and then tears it down, which removes the periodic
 * observer. Each test then drives the model by calling handlePeriodicTimeUpdate through `tick`, so
 * the only times the model sees are the ones the test chooses. The player is restarted at rate
 * 0.1, so the rate changes the model makes (stopping, clip speeds) can be read from it. The final
 * test instead plays a real edit with the observer attached and checks the ticks it receives.
 */
#include "editor/model/editor_test_support.h"
#include "support/generated_media.h"

#include <QTemporaryDir>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::clip;
using testing::playerReaches;
using testing::segment;

// Ten seconds at 10 frames a second, small: long enough for the playback
// rules, quick to write.
class EditorPlaybackTest : public ::testing::Test {
protected:
    // The movie is written once per suite. The directory is a heap-allocated static so it lives
    // from SetUpTestSuite until TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        testing::GeneratedMovie movie;
        movie.width = 64;
        movie.height = 48;
        movie.frameRate = 10;
        movie.frames = 100;
        // 100 frames at 10 frames a second gives 10 s, which matches the duration passed to
        // setupPlayer below.
        testing::writeGeneratedMovie(movie10s(), movie);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path movie10s() { return fs::path(dir_->path().toStdString()) / "ten.mp4"; }

    // A model whose player plays slowly (rate 0.1) with no observer attached,
    // so that the test's own calls are the only ticks.
    void SetUp() override {
        player_ = testing::readyPlayer(movie10s());
        model_.setupPlayer(player_, 10);
        ::testing::internal::CaptureStdout();
        // Waits for setup's asynchronous video-size update and throws away the log line it prints.
        EXPECT_TRUE(testing::waitUntil([&] { return !model_.videoSize().isEmpty(); }));
        ::testing::internal::GetCapturedStdout();
        // After teardown there is no observer. The player is restarted slowly and the model marked
        // as playing, so ticks are handled as they would be during playback.
        model_.teardownPlayer();
        player_->setRate(0.1);
        model_.setIsPlaying(true);
    }
    // Pausing here means the player does not keep running into the next test.
    void TearDown() override { player_->pause(); }

    // Feeds one time to the model and returns what it logged.
    std::string tick(double time) {
        ::testing::internal::CaptureStdout();
        model_.handlePeriodicTimeUpdate(time);
        return ::testing::internal::GetCapturedStdout();
    }

    static QTemporaryDir* dir_;
    std::shared_ptr<platform::MediaPlayer> player_;
    EditorViewModel model_;
};
QTemporaryDir* EditorPlaybackTest::dir_ = nullptr;

TEST_F(EditorPlaybackTest, PlaybackStaysInsideTheTrims) {
    model_.setHeadTrim(2);
    EXPECT_TRUE(model_.enforcePlaybackBounds(1.99)) << "within 0.02 s of the head trim";
    // A tick at 0, before the head trim at 2, leaves the model's time at 0 while the player seeks
    // forward to 2.
    tick(0);
    EXPECT_EQ(model_.currentTime(), 0);
    EXPECT_TRUE(playerReaches(*player_, 2.0)) << "a tick before the head trim seeks to it";

    model_.setHeadTrim(0);
    // The tick at 9.96 comes 0.04 s before the 10 s end. Playback stops and parks at 10 − 0.01 =
    // 9.99.
    tick(9.96);
    EXPECT_EQ(player_->rate(), 0) << "playback stops at the end";
    EXPECT_FALSE(model_.isPlaying());
    EXPECT_NEAR(model_.currentTime(), 9.99, 1e-9) << "parked just before the end";
    EXPECT_TRUE(playerReaches(*player_, 9.99, 0.005));

    player_->setRate(0.1);
    // With a tail trim at 6 the end becomes 6, so the tick at 5.96 parks at 5.99.
    model_.setTailTrim(6);
    tick(5.96);
    EXPECT_EQ(player_->rate(), 0) << "the tail trim is the end";
    EXPECT_NEAR(model_.currentTime(), 5.99, 1e-9);
}

TEST_F(EditorPlaybackTest, TrimSegmentsAreSkippedOneAtATime) {
    // The segments are out of order and two of them overlap. At 2.5, [2, 3] is the one handled,
    // even though [2.2, 3.5] also contains 2.5, and the jump goes to its end plus 0.1, which is
    // 3.1.
    model_.setSegments({segment(SegmentType::trim, 4, 5), segment(SegmentType::trim, 2, 3),
                        segment(SegmentType::trim, 2.2, 3.5)});
    ::testing::internal::CaptureStdout();
    model_.handlePeriodicTimeUpdate(2.5);
    EXPECT_TRUE(playerReaches(*player_, 3.1));
    // The "Seek completed" line is logged only once the frame at 3.1 is on screen, so the test
    // waits for that frame before reading the capture.
    EXPECT_TRUE(testing::waitUntil([&] { return std::abs(player_->currentFrame().time() - 3.1) < 1e-6; }))
        << "the seek is done once the frame at its target is shown";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "⏭️ SKIP: time=2.50 in trim[2.00-3.00], jumping to 3.10\n⏭️ Seek completed to 3.10\n");
    // Time 3.0 is the end of [2, 3] and does not count as inside it. It is inside [2.2, 3.5],
    // whose end plus 0.1 gives 3.6.
    EXPECT_EQ(tick(3.0), "⏭️ SKIP: time=3.00 in trim[2.20-3.50], jumping to 3.60\n")
        << "the end of the first is not in it; the overlapping one is handled by the next tick";
    // At 3.6 the time is past every trim, so nothing is logged.
    EXPECT_EQ(tick(3.6), "");

    // The jump target would be 9.95 + 0.1 = 10.05, past the 10 s movie, and playback stops
    // instead.
    model_.setSegments({segment(SegmentType::trim, 9, 9.95)});
    tick(9.5);
    EXPECT_EQ(player_->rate(), 0) << "a trim that reaches the end stops playback";

    player_->setRate(0.1);
    model_.setSegments({segment(SegmentType::trim, 2, 3)});
    // While a trim segment is being previewed, it is not skipped.
    model_.setIsPreviewingTrimSegment(true);
    EXPECT_EQ(tick(2.5), "") << "a trim segment being previewed plays through";
}

TEST_F(EditorPlaybackTest, GapsBetweenClipsAreJumpedAndClipsPlayAtTheirSpeed) {
    // The clips are listed out of order, [8, 10] at speed 12 and [0, 5] at speed 2. A tick at 6
    // falls in the gap between 5 and 8 and seeks to 8.
    model_.setTimelineClips({clip(8, 10, 12), clip(0, 5, 2)});
    tick(6);
    EXPECT_TRUE(playerReaches(*player_, 8.0)) << "from a gap to the next clip";
    tick(8.5);
    // The clip speed sets the player rate, limited to the range 0.1 to 8 by these two cases.
    EXPECT_EQ(player_->rate(), 8.0f) << "a speed of 12 plays at 8";
    tick(1);
    EXPECT_EQ(player_->rate(), 2.0f);
    model_.setTimelineClips({clip(0, 5, 0.05)});
    tick(1);
    EXPECT_FLOAT_EQ(float(player_->rate()), 0.1f) << "a speed of 0.05 plays at 0.1";
    // Time 6 is after the only clip [0, 5], and no clip follows it.
    tick(6);
    EXPECT_EQ(player_->rate(), 0) << "no clip after the gap: playback stops";
    // Time 5 is the end of [0, 5] and belongs to no clip, so the end time is exclusive.
    EXPECT_EQ(model_.clipAt(5), std::nullopt) << "a clip ends before its end time";
}

TEST_F(EditorPlaybackTest, SeeksAreClampedToThePlayableRange) {
    // The player is paused so each seek settles without playback moving it on.
    player_->pause();
    struct Case {
        double head, tail, target, expected;
    };
    // Traced: head 1 clamps −5 up to 1. With no tail trim, 1000 clamps to the movie end of 10. A
    // tail of 7 clamps 8 to exactly 7, not to a parked 6.99. A head of 12, past the end, yields
    // 10.
    for (const Case c : {Case{1, 0, -5, 1}, Case{1, 0, 1000, 10}, Case{1, 7, 8, 7}, Case{12, 0, 3, 10}}) {
        model_.setHeadTrim(c.head);
        model_.setTailTrim(c.tail);
        model_.seek(c.target);
        EXPECT_EQ(model_.currentTime(), c.expected) << c.head << " " << c.tail << " " << c.target;
        EXPECT_TRUE(playerReaches(*player_, c.expected, 0.002));
    }
}

TEST_F(EditorPlaybackTest, PlayStartsOverOnlyWhenNothingIsLeftToPlay) {
    // Starting from a stopped model lets play() decide where to begin.
    player_->pause();
    model_.setIsPlaying(false);
    model_.setHeadTrim(1);
    model_.setTailTrim(5);
    struct Case {
        const char* what;
        double time;
        std::vector<EditSegment> segments;
        std::vector<TimelineClip> clips;
        double expected;
    };
    // With head 1 and tail 5: 4.9995 lies within 0.001 of 5, and 4.99 is the parked position 5 −
    // 0.01, so both restart at 1. Time 3.5 plays on only when a later clip exists.
    const Case cases[] = {
        {"inside the range plays on", 4.0, {}, {}, 4.0},
        {"within 0.001 s of the end", 4.9995, {}, {}, 1},
        {"parked by the end guard", 4.99, {}, {}, 1},
        {"before the head trim", 0.5, {}, {}, 1},
        {"stopped in a trim that reaches the end", 9.5, {segment(SegmentType::trim, 9, 9.95)}, {}, 1},
        {"stopped in a gap no clip follows", 3.5, {}, {clip(0, 3)}, 1},
        {"in a gap a clip follows", 3.5, {}, {clip(0, 3), clip(4, 5)}, 3.5},
    };
    for (const Case& c : cases) {
        // The trim case uses no tail trim, so its segment [9, 9.95] reaches the movie's 10 s end;
        // every other case ends at 5.
        model_.setTailTrim(c.segments.empty() ? 5 : 0);
        model_.setSegments(c.segments);
        model_.setTimelineClips(c.clips);
        model_.setCurrentTime(c.time);
        model_.play();
        EXPECT_EQ(model_.currentTime(), c.expected) << c.what;
        EXPECT_TRUE(model_.isPlaying());
        // Pausing after each case makes the next play() start from a stopped model.
        model_.pause();
    }
}

TEST_F(EditorPlaybackTest, CursorAndRecentClickFollowThePlayhead) {
    MouseTrackData track;
    // 101 samples cover 0 to 1 s, with x alternating between 0 on even samples and 100 on odd
    // ones.
    for (int i = 0; i <= 100; ++i) {
        MousePositionSample s;
        s.timestamp = i * 0.01;
        s.position = QPointF(i % 2 == 0 ? 0 : 100, 0);  // jitters between 0 and 100
        track.positions.push_back(s);
    }
    MouseClickEvent click;
    click.timestamp = 0.5;
    track.clicks = {click};
    model_.setMouseTrackData(track);

    // Time 0.51 is sample 51, which is odd, so the raw x is 100.
    model_.setCurrentTime(0.51);
    model_.setCursorSmoothing(0);
    model_.updateCursorState();
    EXPECT_EQ(model_.currentCursorPosition().x(), 100) << "no smoothing: the raw sample";
    model_.setCursorSmoothing(3);
    model_.updateCursorState();
    const double capped = model_.currentCursorPosition().x();
    // The result equals a 0.25 s smoothing window and differs from a 0.36 s one.
    EXPECT_EQ(capped, track.smoothedPosition(0.51, 0.25)->x()) << "the window is at most 0.25 s";
    EXPECT_NE(capped, track.smoothedPosition(0.51, 0.36)->x());

    struct Case {
        double time;
        bool recent;
    };
    // The click is at 0.5. It counts as recent from 0.5 up to, but not including, 1.0; 0.49 is
    // before the click.
    for (const Case c : {Case{0.5, true}, Case{0.99, true}, Case{1.0, false}, Case{0.49, false}}) {
        model_.setCurrentTime(c.time);
        model_.updateCursorState();
        EXPECT_EQ(model_.recentClick().has_value(), c.recent) << c.time;
    }
}

// The moment ahead of the playhead that the canvas draws early is the one
// the ticks publish once the playhead gets there, and asking for it leaves
// the model as it was.
TEST_F(EditorPlaybackTest, AMomentAheadIsTheOneTheTicksPublishThere) {
    MouseTrackData track;
    track.frameWidth = 640;
    track.frameHeight = 480;
    for (int i = 0; i <= 300; ++i) {
        const double t = i * 0.01;
        // The pointer moves in a straight line over 3 s, and a click falls at 1.0, inside the
        // follow-cursor zoom segment from 0.5 to 2.5.
        track.positions.push_back({t, QPointF(100 + 150 * t, 80 + 100 * t), MouseCursorShape::arrow});
    }
    track.clicks.push_back({1.0, QPointF(250, 180), true});
    model_.setMouseTrackData(track);
    model_.setCursorSmoothing(1);
    EditSegment zoom = segment(SegmentType::zoom, 0.5, 2.5);
    zoom.zoomLevel = 2;
    zoom.zoomMode = ZoomMode::followCursor;
    model_.setSegments({zoom});

    constexpr double kTick = EditorViewModel::tickInterval;
    for (const double from : {0.2, 0.55, 0.7, 0.97, 1.6}) {
        tick(from);
        const PlaybackMoment before = model_.currentMoment();
        // Asks for the moment three ticks ahead right after a tick. The next checks show this
        // leaves the model's time and zoom untouched.
        const PlaybackMoment ahead = model_.momentAt(from + 3 * kTick);
        EXPECT_EQ(model_.currentTime(), from);
        EXPECT_EQ(model_.currentMoment().zoom, before.zoom) << "the camera stays where it is";
        // Three real ticks reach the same time. Time and cursor must match exactly, while zoom and
        // centre only need to agree within 0.01.
        for (int i = 1; i <= 3; ++i) tick(from + i * kTick);
        const PlaybackMoment there = model_.currentMoment();
        EXPECT_EQ(ahead.time, there.time) << from;
        EXPECT_EQ(ahead.cursorPosition, there.cursorPosition) << from;
        EXPECT_EQ(ahead.recentClick.has_value(), there.recentClick.has_value()) << from;
        EXPECT_NEAR(ahead.zoom.zoom, there.zoom.zoom, 0.01) << from;
        EXPECT_NEAR(ahead.zoom.centerX, there.zoom.centerX, 0.01) << from;
        EXPECT_NEAR(ahead.zoom.centerY, there.zoom.centerY, 0.01) << from;
    }
}

TEST_F(EditorPlaybackTest, ZoomFollowsTheZoomSegmentUnderThePlayhead) {
    player_->pause();
    EditSegment zoom = segment(SegmentType::zoom, 1, 3);
    zoom.zoomLevel = 2;
    zoom.centerX = 0.1;  // too close to the edge for a zoom of 2: held at 0.25
    zoom.centerY = 0.4;
    // The trim at 5 to 6 sits alongside the zoom. Seeking to 4 falls in neither segment.
    model_.setSegments({segment(SegmentType::trim, 5, 6), zoom});
    model_.seek(2);
    EXPECT_DOUBLE_EQ(model_.currentZoom(), 2);
    EXPECT_DOUBLE_EQ(model_.currentCenterX(), 0.25);
    EXPECT_DOUBLE_EQ(model_.currentCenterY(), 0.4);
    // The motion engine is reset before seeking out of the segment, and zoom 1 with centre 0.5 is
    // expected straight after that seek.
    model_.zoomMotionEngine().reset();
    model_.seek(4);
    EXPECT_DOUBLE_EQ(model_.currentZoom(), 1);
    EXPECT_DOUBLE_EQ(model_.currentCenterX(), 0.5);
}

// Real playback through the model: the times the ticks report skip the trim
// and the gap, the second clip plays at double speed, and playback stops at
// the end of the edit.
TEST(EditorPlaybackRunTest, PlaysTheEditAsTheTicksReport) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "three.mp4";
    testing::GeneratedMovie movie;
    movie.frames = 90;
    testing::writeGeneratedMovie(file, movie);
    const auto player = testing::readyPlayer(file);
    EditorViewModel model;
    // The trim [0.5, 1.0] lies inside the first clip [0, 2]. The gap runs from 2 to 2.5, and the
    // second clip [2.5, 3] plays at speed 2.
    model.setSegments({segment(SegmentType::trim, 0.5, 1.0)});
    model.setTimelineClips({clip(0, 2), clip(2.5, 3, 2)});
    model.setupPlayer(player, player->duration());

    std::vector<std::pair<double, double>> ticks;  // time, player rate
    // Records each new time the model publishes, together with the player's rate at that moment.
    QObject::connect(&model, &EditorViewModel::changed, [&] {
        if (ticks.empty() || ticks.back().first != model.currentTime()) ticks.emplace_back(model.currentTime(), player->rate());
    });
    model.play();
    ASSERT_TRUE(testing::waitUntil([&] { return !model.isPlaying() && player->rate() == 0; }, 4s));

    ASSERT_GT(ticks.size(), 40u);
    for (const auto& [time, rate] : ticks) {
        // Skipping the trim lands at 1.0 + 0.1 = 1.1. The 0.05 s margins allow for a tick that
        // falls just inside the trim or the gap before the skip happens.
        EXPECT_FALSE(time > 0.55 && time < 1.1) << "inside the trim at " << time;
        EXPECT_FALSE(time > 2.05 && time < 2.5) << "inside the gap at " << time;
        if (time > 2.55 && time < 2.9) {
            EXPECT_EQ(rate, 2.0) << "the second clip at " << time;
        }
        if (time > 0.05 && time < 0.45) {
            EXPECT_EQ(rate, 1.0) << "the first clip at " << time;
        }
    }
    // Playback parks at the last clip's end, 3, minus 0.01.
    EXPECT_NEAR(model.currentTime(), 2.99, 0.01) << "parked before the end";
    model.teardownPlayer();
}

}  // namespace
}  // namespace kestrova
