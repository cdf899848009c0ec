/*
 * Drives MediaPlayer and PlayerVideoFeed against one generated three-second movie shared by the
 * whole suite. The movie runs at 30 frames a second, with a key frame each second and a tone from
 * 1 s on; it is written once in SetUpTestSuite and removed with its folder in TearDownTestSuite.
 * Most tests start from readyPlayer, which waits for loading to end, for the ready status and for
 * a first frame. Timing is judged either on a SteppedClock, advanced only once the needed frames
 * are decoded, or on the real clock with tolerances. Sound tests listen on a sink monitor and are
 * skipped without an audio session.
 */
#include "platform/audio/audio_playback.h"
#include "platform/core/clock.h"
#include "platform/media/media_player.h"
#include "platform/media/playback_clock.h"
#include "platform/media/player_video_feed.h"
#include "platform/audio/microphone_tone_player.h"
#include "support/generated_media.h"
#include "support/sink_monitor.h"
#include "support/stepped_clock.h"
#include "support/test_environment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>

namespace kestrova::platform {
namespace {

using namespace std::chrono_literals;
using testing::frameIndexOf;
using testing::waitUntil;

// Frame index n of the generated movie lies at n / kRate seconds, which the assertions below use
// to turn times into indices.
constexpr int kRate = 30;

class MediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Created before the first test and deleted in TearDownTestSuite, so every test reads the
        // same file.
        dir_ = new QTemporaryDir;
        // Three seconds, a key frame every second, a tone from 1 s on.
        testing::GeneratedMovie spec;
        spec.frameRate = kRate;
        spec.frames = 3 * kRate;
        spec.keyFrameInterval = kRate;
        spec.toneFrom = 1.0;
        testing::writeGeneratedMovie(movie(), spec);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path file(const char* name) { return std::filesystem::path(dir_->path().toStdString()) / name; }
    static std::filesystem::path movie() { return file("movie.mp4"); }

    // Optional audio output and options let a test inject a stepped clock or real playback. EXPECT
    // rather than ASSERT is used because the helper returns a value; a failed load is reported and
    // the player is still returned.
    static std::unique_ptr<MediaPlayer> readyPlayer(std::unique_ptr<AudioOutput> audio = nullptr,
                                                    MediaPlayerOptions options = {}) {
        auto player = std::make_unique<MediaPlayer>(movie(), std::move(audio), options);
        // Waiting for the status to leave loading first separates a slow load from a failed one,
        // whose message the next line prints.
        EXPECT_TRUE(waitUntil([&] { return player->status() != MediaPlayer::Status::loading; }));
        EXPECT_EQ(player->status(), MediaPlayer::Status::ready) << player->errorMessage().toStdString();
        EXPECT_TRUE(waitUntil([&] { return player->currentFrame().isValid(); })) << "the first frame is shown";
        return player;
    }

    static QTemporaryDir* dir_;
};
QTemporaryDir* MediaPlayerTest::dir_ = nullptr;

// Played on a clock that moves one tick of 1/60 s at a time, each step once
// the frames due by then are decoded and the tick before it was handled, the
// player shows at every tick the frame due then, calls its observer once a
// tick and pauses at the end with the last frame shown. What it shows is
// judged, not how fast a loaded machine decodes.
TEST_F(MediaPlayerTest, PlaysEveryFrameOnTimeAndPausesAtTheEnd) {
    testing::SteppedClock clock;
    MediaPlayerOptions options;
    options.monotonicClock = clock.source();
    auto player = readyPlayer(nullptr, options);
    EXPECT_NEAR(player->duration(), 3.0, 0.05);
    EXPECT_EQ(frameIndexOf(player->currentFrame()), 0);
    EXPECT_EQ(player->rate(), 0);

    std::vector<std::pair<double, int>> shown;  // clock time, frame index
    QObject::connect(player.get(), &MediaPlayer::frameChanged,
                     [&] { shown.emplace_back(player->currentTime(), frameIndexOf(player->currentFrame())); });
    std::vector<double> observed;
    player->addPeriodicTimeObserver(MediaPlayer::defaultObserverInterval, [&](double t) { observed.push_back(t); });
    std::vector<double> rates;
    QObject::connect(player.get(), &MediaPlayer::rateChanged, [&](double rate) { rates.push_back(rate); });
    int ends = 0;
    QObject::connect(player.get(), &MediaPlayer::reachedEnd, [&] { ++ends; });

    // Seeking to 2.0 s lands on frame 60 (2.0 × 30), so only the last second is played. What the
    // seek recorded is cleared before play starts.
    player->seek(2.0);
    ASSERT_TRUE(waitUntil([&] { return !shown.empty() && shown.back().second == 60; }));
    shown.clear();
    observed.clear();
    player->play();
    constexpr double tick = 1.0 / 60;
    int ticks = 0;
    // The cap of 120 ticks, two seconds at 1/60 s, ends the loop if reachedEnd never fires.
    while (ends == 0 && ticks < 2 * 60) {
        // The clock steps only once frames due by the next tick are decoded, so decoding speed
        // cannot make a frame late or dropped.
        ASSERT_TRUE(waitUntil([&] { return player->hasDecodedThrough(2.0 + (ticks + 1) * tick); }));
        const size_t observations = observed.size();
        clock.step(tick);
        ++ticks;
        // Each tick must be answered by an observation, or by reachedEnd on the last tick, before
        // the next step. This keeps observer calls countable one per tick.
        ASSERT_TRUE(waitUntil([&] { return ends > 0 || observed.size() > observations; }));
    }

    EXPECT_EQ(ends, 1);
    // With a duration of 3.0, the remaining second is (3.0 − 2.0) / (1/60) = 60 ticks. Subtracting
    // 1e-6 keeps ceil from turning 60.0000001 into 61.
    EXPECT_EQ(ticks, int(std::ceil((player->duration() - 2.0) / tick - 1e-6))) << "one second of movie takes one second";
    EXPECT_EQ(rates, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(player->currentTime(), player->duration(), 1e-6);
    std::vector<int> indices;
    for (const auto& [time, index] : shown) {
        // A frame shown at time t must be floor(t × 30); at 2.5 s that is frame 75. The 1e-6
        // absorbs rounding of times that fall exactly on a frame.
        EXPECT_EQ(index, int(std::floor(time * kRate + 1e-6))) << "frame " << index << " at " << time;
        indices.push_back(index);
    }
    // Frames 61 through 89 are expected. Frame 60 was shown by the seek and cleared, and 89 is the
    // last of the 90 frames.
    std::vector<int> everyFrame(89 - 60);
    std::iota(everyFrame.begin(), everyFrame.end(), 61);
    EXPECT_EQ(indices, everyFrame) << "every frame of the second is shown once";
    // The count is ticks + 1 because the observer is also called once when playing starts, at 2.0
    // s. Entry k is 2.0 + k/60, capped at the duration.
    ASSERT_EQ(observed.size(), size_t(ticks + 1)) << "an observation when playing starts and at every tick";
    for (size_t k = 0; k < observed.size(); ++k) {
        EXPECT_NEAR(observed[k], std::min(2.0 + double(k) * tick, player->duration()), 1e-6) << k;
    }
    EXPECT_EQ(player->stats().framesLate, 0);
    EXPECT_EQ(player->stats().framesDropped, 0);
}

// The player stops at its end only once the frames up to it were shown; a
// frame decoded past a time means none up to it is still to come, or a clock
// held at the end of a movie whose frames run past it would play forever.
TEST_F(MediaPlayerTest, FeedKnowsNoFrameIsLeftUpToATimeItDecodedPast) {
    // A clock that never advances keeps frame 0 due, so nothing is taken while the feed fills its
    // queue of four.
    PlaybackClock clock;  // stands still at 0
    std::atomic<bool> seekDone = false;
    PlayerVideoFeed::Events events;
    events.seekDone = [&](uint64_t) { seekDone = true; };
    events.failed = [](const std::string&) {};
    events.queuedWhileStill = [] {};
    // Seek generation 1 tags the queued frames, so a query with another generation can be told
    // apart below.
    PlayerVideoFeed feed(movie(), {}, clock, 4, events);
    feed.seek(1, 0.0);
    ASSERT_TRUE(waitUntil([&] { return seekDone.load(); }));
    // Frame 3, at 0.1 s, is the fourth frame and so the last one the queue holds.
    const double lastQueued = 3.0 / kRate;
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<VideoFrame> frame = feed.peekDue(1, lastQueued);
        return frame && std::abs(frame->time() - lastQueued) < 1e-6;
    })) << "the feed fills its queue of four";
    // Taking frame 0 leaves frames 1 to 3 queued. This lets hasFramesUpTo be asked about a time
    // before the first queued frame and a time at it.
    ASSERT_TRUE(feed.takeDue(1, 0.0));

    EXPECT_FALSE(feed.hasFramesUpTo(1, 0.0)) << "frame 0 was taken and frame 3 is decoded";
    EXPECT_TRUE(feed.hasFramesUpTo(1, 1.0 / kRate)) << "frame 1 waits in the queue";
    EXPECT_FALSE(feed.hasFramesUpTo(2, 1.0 / kRate)) << "another generation's frames are not these";
}

TEST_F(MediaPlayerTest, NewerSeekSupersedesAnOlderOneAndLandsOnTheExactFrame) {
    auto player = readyPlayer();
    std::vector<std::pair<int, bool>> completions;
    // This first seek's completion reports false because the second seek replaces it before it
    // lands.
    player->seek(2.5, [&](bool finished) { completions.emplace_back(1, finished); });
    player->seek(0.1234, [&](bool finished) {
        completions.emplace_back(2, finished);
        EXPECT_EQ(frameIndexOf(player->currentFrame()), 3) << "the frame shown at the target is current";
    });
    ASSERT_TRUE(waitUntil([&] { return completions.size() == 2; }));
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    // 0.1234 s × 600 = 74.04, which rounds to 74, so the time is 74/600 s. Then 74/600 × 30 = 3.7,
    // which gives the frame 3 that the callback checks.
    EXPECT_DOUBLE_EQ(player->currentTime(), 74.0 / 600) << "times are rounded to 1/600 s";

    // Seeks beyond the ends land on them; a seek while playing goes on playing.
    bool done = false;
    // A target before the start is clamped to 0.
    player->seek(-4, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(player->currentTime(), 0);
    player->play();
    done = false;
    player->seek(1.5, [&](bool finished) { done = finished; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(player->rate(), 1.0);
    // After 200 ms of real playing from 1.5 s, the time should pass 1.6 and the frame reach 48
    // (1.6 × 30).
    testing::spinEventLoop(200ms);
    EXPECT_GT(player->currentTime(), 1.6);
    EXPECT_GE(frameIndexOf(player->currentFrame()), 48);
}

TEST_F(MediaPlayerTest, RateIsClampedAndHighRatesDropFrames) {
    auto player = readyPlayer();
    struct Case {
        double asked;
        double rate;
    };
    // 0.01 is raised to 0.1, 20 is lowered to 8, 2 is kept, and a negative rate gives 0.
    for (const Case c : {Case{0.01, 0.1}, Case{20, 8.0}, Case{2, 2}, Case{-1, 0}}) {
        player->setRate(c.asked);
        EXPECT_DOUBLE_EQ(player->rate(), c.rate) << c.asked;
    }

    player->setRate(2);
    const double from = player->currentTime();
    testing::spinEventLoop(500ms);
    player->pause();
    // 500 ms of real time at rate 2 covers about 1 s of movie; the 0.15 allows for event-loop
    // timing.
    EXPECT_NEAR(player->currentTime() - from, 1.0, 0.15) << "half a second at rate 2";

    player->seek(0);
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() == 0 && frameIndexOf(player->currentFrame()) == 0; }));
    std::optional<int> shownAtEnd;
    QObject::connect(player.get(), &MediaPlayer::reachedEnd,
                     [&] { shownAtEnd = frameIndexOf(player->currentFrame()); });
    // At rate 8 the movie asks for 240 frames a second. Frames must be dropped, yet frame 89 must
    // still be current when the end is reported.
    player->setRate(8);
    ASSERT_TRUE(waitUntil([&] { return shownAtEnd.has_value(); }));
    const PlaybackStats stats = player->stats();
    EXPECT_GT(stats.framesDropped, 0) << "240 frames a second cannot all be shown";
    EXPECT_LT(stats.framesPresented, 60);
    EXPECT_EQ(shownAtEnd, 89) << "the last frame is shown when the end is reported, also when the decoder fell behind";
    // Queued memory stays within four frames plus one more, each the byte size of the frame shown.
    EXPECT_LE(stats.maxQueuedBytes, size_t(4 + 1) * size_t(player->currentFrame().byteCount()));
}

TEST_F(MediaPlayerTest, RemovedObserverIsNotCalledAgain) {
    auto player = readyPlayer();
    int calls = 0;
    const int token = player->addPeriodicTimeObserver(1.0 / 60, [&](double) { ++calls; });
    player->play();
    ASSERT_TRUE(waitUntil([&] { return calls > 3; }));
    player->removeTimeObserver(token);
    // Removing the same token again must not disturb the count, which must end at zero.
    player->removeTimeObserver(token);
    const int before = calls;
    testing::spinEventLoop(100ms);
    player->pause();
    EXPECT_EQ(calls, before);
    EXPECT_EQ(player->timeObserverCount(), 0);
}

TEST_F(MediaPlayerTest, UnreadableFileFailsAndAnswersSeeks) {
    {
        std::ofstream(file("broken.mp4")) << "not a movie";
    }
    MediaPlayer player(file("broken.mp4"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return player.status() == MediaPlayer::Status::failed; }));
    EXPECT_FALSE(player.errorMessage().isEmpty());
    std::optional<bool> finished;
    // A failed player still completes a seek, with false, so a caller waiting on the completion
    // gets an answer.
    player.seek(1, [&](bool f) { finished = f; });
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(*finished);
    player.play();
    // Play on a failed player leaves the rate at 0.
    EXPECT_EQ(player.rate(), 0);
}

TEST_F(MediaPlayerTest, SoundIsHeardInStepWithTheClockAtItsVolume) {
    if (!testing::audioSessionAvailable()) GTEST_SKIP() << "needs the audio server of scripts/test-session";
    testing::SinkMonitor monitor;
    auto player = readyPlayer(std::make_unique<AudioPlayback>());
    testing::spinEventLoop(200ms);

    // The tone starts at 1 s of the movie: it must be heard when the clock gets there.
    player->play();
    // Playing starts at 0 s, so movie time 1 s, where the tone begins, is expected about one
    // second from now on the monotonic clock.
    const double clockAtOne = monotonicSeconds() + 1.0;
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() > 1.5; }));
    // The search starts 0.1 s after play began, so any sound before the tone's place would show up
    // as an early onset.
    const std::optional<double> onset = monitor.onset(clockAtOne - 0.9, 0.1);
    ASSERT_TRUE(onset) << "the null sink's monitor hears the tone";
    // Within 60 ms, which covers the capture's own timing (about 20 ms late)
    // and the player's tolerance of 30 ms before it corrects the sound.
    EXPECT_NEAR(*onset, clockAtOne, 0.06);
    // Well after the onset, the tone's peak at full volume should be about 0.3; the half-volume
    // check below expects 0.15.
    EXPECT_NEAR(monitor.peak(clockAtOne + 0.1, clockAtOne + 0.4), 0.3, 0.05);

    // Half volume, then muted, then a jump back into silence and forward again.
    player->setVolume(0.5);
    testing::spinEventLoop(300ms);
    // The window runs from 0.15 to 0.05 s ago, well after the volume change made 0.3 s earlier.
    const double halfFrom = monotonicSeconds() - 0.15;
    EXPECT_NEAR(monitor.peak(halfFrom, halfFrom + 0.1), 0.15, 0.04);
    player->setMuted(true);
    testing::spinEventLoop(250ms);
    const double mutedFrom = monotonicSeconds() - 0.12;
    EXPECT_LT(monitor.peak(mutedFrom, mutedFrom + 0.1), 0.01);
    player->setMuted(false);
    player->setVolume(1);
    std::optional<double> resumed;  // the clock runs on from 0.2 when the seek is done
    // Seeking to 0.2 s puts the player 0.8 s before the tone. It should be silent from 0.1 s after
    // the seek completes and sound again 0.8 s after it.
    player->seek(0.2, [&](bool) { resumed = monotonicSeconds(); });
    ASSERT_TRUE(waitUntil([&] { return resumed.has_value(); }));
    const double silentFrom = *resumed + 0.1;
    const double toneAgain = *resumed + 0.8;
    ASSERT_TRUE(waitUntil([&] { return player->currentTime() > 1.3; }));
    EXPECT_LT(monitor.peak(silentFrom, silentFrom + 0.5), 0.01) << "no stale sound after the jump";
    const std::optional<double> again = monitor.onset(silentFrom, 0.1);
    ASSERT_TRUE(again);
    EXPECT_NEAR(*again, toneAgain, 0.06);
    player->pause();
}

TEST_F(MediaPlayerTest, SoundFileIsPlayedWithoutPictures) {
    // 48000 × 2 samples make one second of stereo at 48 kHz.
    testing::writeWav(file("sound.wav"), std::vector<int16_t>(48000 * 2, 0));  // one second of silence
    MediaPlayerOptions soundOnly;
    soundOnly.kind = MediaFileKind::sound;
    soundOnly.video = false;
    MediaPlayer player(file("sound.wav"), nullptr, soundOnly);
    ASSERT_TRUE(waitUntil([&] { return player.status() != MediaPlayer::Status::loading; }));
    ASSERT_EQ(player.status(), MediaPlayer::Status::ready) << player.errorMessage().toStdString();
    EXPECT_NEAR(player.duration(), 1.0, 0.01);
    bool ended = false;
    QObject::connect(&player, &MediaPlayer::reachedEnd, [&] { ended = true; });
    // Starting at 0.7 s leaves 0.3 s to play, well inside the 2 s wait below.
    player.seek(0.7);
    player.play();
    ASSERT_TRUE(waitUntil([&] { return ended; }, 2s));
    EXPECT_FALSE(player.currentFrame().isValid());

    // The same file opened with default options is treated as a movie and must fail.
    MediaPlayer asMovie(file("sound.wav"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return asMovie.status() != MediaPlayer::Status::loading; }));
    EXPECT_EQ(asMovie.status(), MediaPlayer::Status::failed) << "a movie player opens movies only";
}

}  // namespace
}  // namespace kestrova::platform
