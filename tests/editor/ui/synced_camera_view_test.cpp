// The synced camera player: the step that keeps it in the editor's time and
// play state, and a real player on a generated camera movie following it.

#include "editor/window/synced_camera_view.h"
#include "platform/media/media_player.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace kestrova {

// GoogleTest finds this overload by argument lookup in Step's namespace and uses it to print a
// Step when an expectation fails. The name table assumes the Transport values 0, 1 and 2 are keep,
// play and pause.
void PrintTo(const SyncedCameraView::Step& step, std::ostream* out) {
    static const char* const transports[] = {"keep", "play", "pause"};
    *out << "{seek " << (step.seekTo ? std::to_string(*step.seekTo) : "none") << ", "
         << transports[int(step.transport)] << "}";
}

namespace {

using Step = SyncedCameraView::Step;
using Transport = Step::Transport;
using testing::waitUntil;

// Each case gives the player's time and rate, the movie's duration, the editor's playhead and
// whether the editor is playing. A default Step means no seek and keep the transport. A difference
// of exactly 0.1 s stays in step, and 0.1001 s seeks to the playhead exactly. The target is held
// between 0 and the duration, and a player already resting at the end gets no seek. A NaN playhead
// changes nothing. Play is asked for only when the editor plays and the player's rate is 0, and
// pause only for the opposite case.
TEST(SyncedCameraView, StepSeeksBeyondATenthOfASecondHeldToTheMovieAndFollowsPlay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double playerTime, playerRate, duration, playhead;
        bool editorPlaying;
        Step expected;
    };
    const Case cases[] = {
        {"0.1 s behind: in step", 1.0, 0, 10, 1.1, false, {}},
        {"0.1 s ahead: in step", 1.2, 0, 10, 1.1, false, {}},
        {"0.1001 s behind: an exact seek", 1.0, 0, 10, 1.1001, false, {1.1001}},
        {"far ahead", 5.0, 1, 10, 2.0, true, {2.0}},
        {"playhead past the end: to the end", 1.0, 0, 2, 5.0, false, {2.0}},
        {"resting on the end: nothing", 2.0, 0, 2, 5.0, true, {}},
        {"before the start", 1.0, 0, 2, -3.0, false, {0.0}},
        {"not a number", 1.0, 0, 2, nan, true, {}},
        {"editor plays: play", 1.0, 0, 2, 1.0, true, {std::nullopt, Transport::play}},
        {"editor pauses: pause", 1.0, 1, 2, 1.0, false, {std::nullopt, Transport::pause}},
        {"both play: nothing", 1.0, 1, 2, 1.05, true, {}},
        {"seek and play at once", 0, 0, 2, 1.0, true, {1.0, Transport::play}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SyncedCameraView::step(c.playerTime, c.playerRate, c.duration, c.playhead, c.editorPlaying),
                  c.expected)
            << c.what;
    }
}

// dir is declared before movie, so the temporary folder exists when the constructor builds the
// movie's path inside it. The folder is removed with the fixture.
class SyncedCameraViewTest : public ::testing::Test {
protected:
    // A 2 s camera movie at 10 frames per second.
    SyncedCameraViewTest() : movie(std::filesystem::path(dir.path().toStdString()) / "camera.mp4") {
        testing::GeneratedMovie camera;
        camera.frameRate = 10;
        // Twenty frames at 10 frames per second make 2 s, so frame 10 is at 1.0 s and the last
        // frame, 19, is at 1.9 s.
        camera.frames = 20;
        testing::writeGeneratedMovie(movie, camera);
    }

    QTemporaryDir dir;
    std::filesystem::path movie;
};

TEST_F(SyncedCameraViewTest, FollowsTheEditorWithoutSoundOrSeekStorms) {
    SyncedCameraView camera(movie);
    platform::MediaPlayer& player = camera.player();
    EXPECT_TRUE(player.isMuted());
    ASSERT_TRUE(waitUntil([&] { return camera.currentFrame().isValid(); }));
    int pictures = 0;
    // Counts every new picture from here on; this is used below to show that no seeks repeat at
    // the end.
    QObject::connect(&player, &platform::MediaPlayer::frameChanged, [&] { ++pictures; });

    camera.update(1.0, false);
    ASSERT_TRUE(waitUntil([&] { return testing::frameIndexOf(camera.currentFrame()) == 10; }));
    camera.update(1.1, false);
    EXPECT_DOUBLE_EQ(player.currentTime(), 1.0) << "0.1 s away: left alone";
    camera.update(1.1001, false);
    EXPECT_DOUBLE_EQ(player.currentTime(), 1.1) << "sought, to the nearest 1/600 s";
    ASSERT_TRUE(waitUntil([&] { return testing::frameIndexOf(camera.currentFrame()) == 11; }));

    // Past its end the player rests on its last picture: one seek, and no
    // more however often it is brought in step, playing or not.
    camera.update(5, true);
    // A playhead of 5 s lies past the 2 s movie, so the single seek lands on the last frame.
    ASSERT_TRUE(waitUntil([&] { return testing::frameIndexOf(camera.currentFrame()) == 19; }));
    const int settled = pictures;
    for (int i = 0; i < 5; ++i) {
        camera.update(5 + i / 60.0, true);
        QCoreApplication::processEvents();
    }
    // The loop brings the player in step five more times. No new picture may arrive within 200 ms,
    // and the player stays stopped even though the editor is playing.
    EXPECT_FALSE(waitUntil([&] { return pictures > settled; }, std::chrono::milliseconds(200)));
    EXPECT_EQ(player.rate(), 0);

    // Back inside the movie, the editor's playing starts the player.
    camera.update(0.5, true);
    EXPECT_EQ(player.rate(), 1) << "plays with the editor";
    camera.update(0.5, false);
    EXPECT_EQ(player.rate(), 0);
}

TEST_F(SyncedCameraViewTest, AFileThatCannotBePlayedShowsNothing) {
    SyncedCameraView camera(std::filesystem::path(dir.path().toStdString()) / "missing.mp4");
    // A missing file only fails once the player has tried to load it, so the test waits for the
    // failed status. After that, updating neither shows a frame nor starts playback.
    ASSERT_TRUE(waitUntil([&] { return camera.player().status() == platform::MediaPlayer::Status::failed; }));
    camera.update(1, true);
    EXPECT_FALSE(camera.currentFrame().isValid());
    EXPECT_EQ(camera.player().rate(), 0);
}

}  // namespace
}  // namespace kestrova
