/*
 * Tests how the editor's background-sound player is created, positioned, looped, volume-clamped
 * and removed alongside the main playback. Each test sets up EditorViewModel, then calls
 * syncBackgroundSound, play or pause, and polls with waitUntil because the player reaches its
 * position asynchronously. The fixture writes two three-second silent WAV files before each test
 * and gives each test a scoped XDG home. The last test measures real output through a SinkMonitor
 * and is skipped when no audio server is running.
 */
#include "editor/model/editor_test_support.h"
#include "platform/core/clock.h"
#include "platform/audio/microphone_tone_player.h"
#include "support/generated_media.h"
#include "support/sink_monitor.h"

#include <QTemporaryDir>

#include <cmath>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::waitUntil;

// A stereo sine tone (or silence, at amplitude 0) of `seconds`.
std::vector<int16_t> tone(double seconds, double amplitude, double frequency = 440) {
    std::vector<int16_t> samples;
    // Frames run at 48000 per second and each frame pushes its value twice, once per stereo
    // channel, so 3 s gives 144000 frames and 288000 samples.
    const int frames = int(seconds * 48000);
    for (int i = 0; i < frames; ++i) {
        // Scales the sine into the int16 range, so amplitude 0.6 peaks near 19660; amplitude 0
        // gives all zeros, which is how the fixture's silent files are made.
        const auto value = int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * frequency * i / 48000)));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

// Each test gets a fresh model over two silent files of equal length; they differ only by path, so
// a replaced player can be told apart by the file it plays.
class EditorBackgroundSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeWav(file("quiet.wav"), tone(3, 0));
        testing::writeWav(file("other.wav"), tone(3, 0));
    }
    fs::path file(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
    // Dereferences without a check, so callers assert or wait for the player to exist first.
    platform::MediaPlayer& sound() { return *model_.backgroundSoundPlayer(); }

    // Members are destroyed in reverse order, so model_ goes before the temporary directory and
    // the scoped home are removed.
    testing::ScopedXdgHome home_;
    QTemporaryDir dir_;
    EditorViewModel model_;
};

TEST_F(EditorBackgroundSoundTest, SoundStartsAtTheHeadTrimAndLoopsByItsLength) {
    struct Case {
        const char* what;
        bool loop;
        double headTrim, duration, currentTime, position;
    };
    // Worked positions for the 3 s file: looping, 7.5 - 0.5 = 7.0 and 7.0 mod 3 = 1.0. Not
    // looping, 7.0 is past the end, so the player stays at 3.0. Before the head trim, 0. With a
    // head trim of 12 past the duration of 10, the start is taken as 10, so 11 - 10 = 1.0.
    const Case cases[] = {
        {"looping: the remainder of the time since the head trim", true, 0.5, 10, 7.5, 1.0},
        {"not looping: past the end, silent", false, 0.5, 10, 7.5, 3.0},
        {"before the head trim: the start", true, 2, 10, 1, 0},
        {"a head trim beyond the recording starts at its end", true, 12, 10, 11, 1.0},
    };
    // Each case reuses one model and removes the player at the end, so the next case starts a new
    // player at its own position.
    for (const Case& c : cases) {
        model_.setCustomBackgroundSoundURL(file("quiet.wav"));
        model_.setBackgroundSoundLoop(c.loop);
        model_.setHeadTrim(c.headTrim);
        model_.setDuration(c.duration);
        model_.setCurrentTime(c.currentTime);
        model_.setIsPlaying(true);
        // The true argument is passed wherever a new player or position is expected. The volume
        // loop in the next test passes false and expects the same file to stay loaded.
        model_.syncBackgroundSound(true);
        ASSERT_TRUE(model_.backgroundSoundPlayer()) << c.what;
        // The 0.1 s tolerance and the 3 s wait allow for the asynchronous seek and for playback
        // moving on while the test polls.
        EXPECT_TRUE(waitUntil([&] { return std::abs(sound().currentTime() - c.position) < 0.1; }, 3s))
            << c.what << ": at " << sound().currentTime();
        model_.pause();
        model_.teardownBackgroundSoundPlayer();
    }
}

TEST_F(EditorBackgroundSoundTest, PlayerFollowsTheChosenSoundAndThePlayback) {
    model_.setIsPlaying(true);
    model_.syncBackgroundSound(true);
    // Playing with neither a preset nor a custom file chosen must not create a player.
    EXPECT_FALSE(model_.backgroundSoundPlayer()) << "no sound chosen, no player";

    // Chosen while paused: no player until playing.
    model_.setIsPlaying(false);
    model_.setBackgroundSoundPreset(BackgroundSoundPreset::focus);
    model_.syncBackgroundSound(true);
    // Gives any asynchronous creation time to happen before the test asserts that there is none.
    testing::spinEventLoop(300ms);
    EXPECT_FALSE(model_.backgroundSoundPlayer());
    model_.setCurrentTime(2);
    model_.play();
    ASSERT_TRUE(waitUntil([&] { return model_.backgroundSoundPlayer() != nullptr; }))
        << "the preset's sound is made and then played";
    const fs::path focus = sound().path();
    // A preset's sound is a generated file that lives in a directory of this name, not a file the
    // user picked.
    EXPECT_EQ(focus.parent_path().filename(), "KestrovaSounds");
    EXPECT_TRUE(waitUntil([&] { return sound().rate() > 0 && std::abs(sound().currentTime() - 2) < 0.1; }));

    // Another sound while playing replaces the player, at the playhead; a
    // custom file wins over the preset.
    model_.setCustomBackgroundSoundURL(file("other.wav"));
    model_.setCurrentTime(5);
    model_.syncBackgroundSound(true);
    ASSERT_TRUE(waitUntil([&] { return model_.backgroundSoundPlayer() && sound().path() == file("other.wav"); }));
    // The playhead at 5 in the three-second other.wav gives 5 mod 3 = 2.
    EXPECT_TRUE(waitUntil([&] { return std::abs(sound().currentTime() - 2) < 0.1; })) << "5 s into a 3 s loop";

    // The volume is applied clamped.
    for (const auto& [asked, applied] : {std::pair{1.7, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.3, 0.3}}) {
        model_.setBackgroundSoundVolume(asked);
        model_.syncBackgroundSound(false);
        EXPECT_EQ(sound().path(), file("other.wav"));
        EXPECT_FLOAT_EQ(float(sound().volume()), float(applied)) << asked;
    }

    // Pausing pauses the sound; the end of a looping sound while paused does
    // not start it again.
    model_.pause();
    EXPECT_EQ(sound().rate(), 0);
    // Calling the end handler directly stands for a looping sound reaching its end. While paused,
    // the rate must stay at 0.
    model_.handleBackgroundSoundEnded();
    testing::spinEventLoop(100ms);
    EXPECT_EQ(sound().rate(), 0);

    // Clearing both the custom file and the preset leaves nothing to play.
    model_.setCustomBackgroundSoundURL(std::nullopt);
    model_.setBackgroundSoundPreset(std::nullopt);
    model_.syncBackgroundSound(true);
    EXPECT_FALSE(model_.backgroundSoundPlayer()) << "no sound any more: the player goes";
}

// A positive rate change on the main player must resync the sound's rate without seeking it back
// to the playhead.
TEST_F(EditorBackgroundSoundTest, PositiveRateChangeKeepsTheSoundWhereItIs) {
    testing::GeneratedMovie movie;
    movie.frames = 60;
    testing::writeGeneratedMovie(file("movie.mp4"), movie);
    const auto player = testing::readyPlayer(file("movie.mp4"));
    model_.setupPlayer(player, player->duration());
    model_.setCustomBackgroundSoundURL(file("quiet.wav"));
    model_.play();
    ASSERT_TRUE(waitUntil([&] {
        return model_.backgroundSoundPlayer() && sound().status() == platform::MediaPlayer::Status::ready &&
               sound().currentTime() > 0;
    }));
    bool moved = false;
    // Moves the sound to 2.5 s, away from where the early playhead maps in the 3 s file. A re-seek
    // to the playhead would pull it back below 2.5.
    sound().seek(2.5, [&](bool) { moved = true; });
    ASSERT_TRUE(waitUntil([&] { return moved; }));

    player->setRate(1.5);
    testing::spinEventLoop(100ms);
    EXPECT_GT(sound().currentTime(), 2.5) << "synchronised without being moved to the playhead";
    // Removing the main player also removes the background-sound player.
    model_.teardownPlayer();
    EXPECT_FALSE(model_.backgroundSoundPlayer());
}

TEST_F(EditorBackgroundSoundTest, SoundIsHeardLoopingAtItsVolumeAndStopsWithThePlayer) {
    if (!testing::audioSessionAvailable()) GTEST_SKIP() << "needs the audio server of scripts/test-session";
    // A silent recording of three seconds and a tone of 0.6 s at 0.6, played at half volume.
    testing::GeneratedMovie movie;
    movie.frames = 90;
    testing::writeGeneratedMovie(file("movie.mp4"), movie);
    // A 0.6 s tone at amplitude 0.6, played at volume 0.5, should peak near 0.3. The checks below
    // use 0.36 as a ceiling and 0.24 as the floor for loud.
    testing::writeWav(file("tone.wav"), tone(0.6, 0.6));
    const auto player = testing::readyPlayer(file("movie.mp4"));
    model_.setupPlayer(player, player->duration());
    model_.setCustomBackgroundSoundURL(file("tone.wav"));
    model_.setBackgroundSoundVolume(0.5);
    testing::SinkMonitor monitor;
    // Lets the monitor start capturing before playback begins, so the first windows are recorded.
    testing::spinEventLoop(150ms);

    model_.play();
    // Windows are measured from this monotonic timestamp, the same clock the monitor's peak
    // queries take.
    const double started = platform::monotonicSeconds();
    ASSERT_TRUE(waitUntil([&] { return model_.currentTime() > 1.6; }));
    int loud = 0;
    // Counts 0.1 s windows from 0.2 s up to 1.5 s. At least 11 must be loud, which allows for a
    // window or two near the loop boundaries at 0.6 and 1.2 s.
    for (double t = 0.2; t < 1.5; t += 0.1) {
        const double level = monitor.peak(started + t, started + t + 0.1);
        EXPECT_LT(level, 0.36) << "at half volume, " << t << " s in";
        if (level > 0.24) ++loud;
    }
    EXPECT_GE(loud, 11) << "the tone goes on past its end at 0.6 s and 1.2 s";
    // This window lies wholly after the tone's first end at 0.6 s, so sound there can only come
    // from a loop.
    EXPECT_GT(monitor.peak(started + 0.7, started + 1.1), 0.24) << "looped once";

    model_.pause();
    const double paused = platform::monotonicSeconds();
    testing::spinEventLoop(400ms);
    EXPECT_EQ(sound().rate(), 0);
    // Starts 0.15 s after the pause to allow for output latency, then expects near silence.
    EXPECT_LT(monitor.peak(paused + 0.15, paused + 0.35), 0.01) << "the sound pauses with the player";
    model_.teardownPlayer();
}

}  // namespace
}  // namespace kestrova
