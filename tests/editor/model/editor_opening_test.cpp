/*
 * Tests how EditorViewModel opens a recording: loading the mouse and keyboard side files,
 * attaching a media player, and detaching it again. Each test writes its files into a temporary
 * directory that the fixture owns. Log output is captured from stdout and compared word for word,
 * so changing a message's text breaks these tests. The mouse test reuses one model across several
 * loads, so each load must replace or clear whatever the previous one left behind.
 */
#include "editor/model/editor_test_support.h"
#include "support/generated_media.h"

#include <QTemporaryDir>

#include <fstream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EditorOpeningTest : public ::testing::Test {
protected:
    // Builds a path inside the fixture's temporary directory, which is removed with the fixture,
    // so nothing written there outlives the test.
    fs::path file(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

    // The log lines of `load`.
    static std::string logged(const std::function<void()>& load) {
        ::testing::internal::CaptureStdout();
        load();
        // Ends the capture begun above and returns only what `load` printed in between.
        return ::testing::internal::GetCapturedStdout();
    }

    QTemporaryDir dir_;
};

// The y coordinate is fixed and x identifies the sample, so the loaded order can be read off the x
// values.
MousePositionSample sample(double time, double x) {
    MousePositionSample s;
    s.timestamp = time;
    s.position = QPointF(x, 10);
    return s;
}

// Only the timestamp varies; the click position is the same for every click.
MouseClickEvent click(double time) {
    MouseClickEvent c;
    c.timestamp = time;
    c.position = QPointF(5, 5);
    return c;
}

TEST_F(EditorOpeningTest, MouseSideFileLoadsSortedOrIsLeftOutWithItsReason) {
    const fs::path video = file("Take.mp4");
    const fs::path side = file("Take_mouse.json");
    EditorViewModel model;

    // A file with one click and no positions still counts as having events and loads.
    MouseTrackData clicksOnly;
    clicksOnly.clicks = {click(0.4)};
    clicksOnly.write(side);
    EXPECT_EQ(logged([&] { model.loadMouseTrackingData(video); }),
              "Loaded mouse tracking data: 0 positions, 1 clicks\n");
    EXPECT_TRUE(model.mouseTrackData());

    // Stored out of order: loaded in time order, equal times in file order.
    MouseTrackData shuffled;
    // Times 2, 1, 2 and 0.5 carry x values 20, 10, 21 and 5. Sorting by time gives 5, 10, 20, 21,
    // and the tie at time 2 keeps 20 before 21 as in the file.
    shuffled.positions = {sample(2, 20), sample(1, 10), sample(2, 21), sample(0.5, 5)};
    shuffled.clicks = {click(3), click(1)};
    shuffled.write(side);
    logged([&] { model.loadMouseTrackingData(video); });
    ASSERT_TRUE(model.mouseTrackData());
    std::vector<double> xs;
    for (const MousePositionSample& s : model.mouseTrackData()->positions) xs.push_back(s.position.x());
    EXPECT_EQ(xs, (std::vector<double>{5, 10, 20, 21}));
    // The clicks are stored at times 3 and 1, so after sorting the first one is at 1.
    EXPECT_EQ(model.mouseTrackData()->clicks.front().timestamp, 1);

    // Sets state that a load with no events must clear: a recent click and a cursor position.
    model.setRecentClick(click(1));
    model.setCurrentCursorPosition(QPointF(7, 7));
    // A default-constructed track has no positions and no clicks. Loading it leaves no track, no
    // recent click and the cursor at (0, 0).
    MouseTrackData().write(side);
    EXPECT_EQ(logged([&] { model.loadMouseTrackingData(video); }),
              "Mouse tracking data loaded but contains no events: " + side.string() + "\n");
    EXPECT_FALSE(model.mouseTrackData());
    EXPECT_FALSE(model.recentClick());
    EXPECT_EQ(model.currentCursorPosition(), QPointF(0, 0));

    // Overwrites the side file with text that is not JSON. Zoom and centre are moved first so the
    // test can show the failed load resets them to 1 and 0.5, 0.5.
    std::ofstream(side) << "{ not json";
    model.setCurrentZoom(2);
    model.setCurrentCenterX(0.2);
    const std::string corrupt = logged([&] { model.loadMouseTrackingData(video); });
    // `rfind(prefix, 0) == 0` holds only when the output starts with the prefix.
    EXPECT_EQ(corrupt.rfind("No mouse tracking data found or failed to load: ", 0), 0u) << corrupt;
    EXPECT_GT(corrupt.size(), std::string("No mouse tracking data found or failed to load: \n").size())
        << "the reason follows";
    EXPECT_FALSE(model.mouseTrackData());
    EXPECT_EQ(model.currentZoom(), 1.0);
    EXPECT_EQ(model.currentCenterX(), 0.5);
    EXPECT_EQ(model.currentCenterY(), 0.5);
}

TEST_F(EditorOpeningTest, KeyboardSideFileWithNoEventsIsAnEmptyTrack) {
    const fs::path video = file("Take.mp4");
    EditorViewModel model;
    // No side file exists yet, so the load reports failure and no track is set.
    const std::string missing = logged([&] { model.loadKeyboardTrackingData(video); });
    EXPECT_EQ(missing.rfind("No keyboard tracking data found or failed to load: ", 0), 0u) << missing;
    EXPECT_FALSE(model.keyboardTrackData());

    // Unlike the mouse file, a keyboard file with no events loads as an empty track rather than no
    // track.
    KeyboardTrackData().write(KeyboardTrackData::sideFileURL(video));
    EXPECT_EQ(logged([&] { model.loadKeyboardTrackingData(video); }), "Loaded keyboard tracking data: 0 events\n");
    ASSERT_TRUE(model.keyboardTrackData());
    EXPECT_TRUE(model.keyboardTrackData()->events.empty());
}

TEST_F(EditorOpeningTest, AttachingThePlayerSetsClipsMuteAndTheDisplaySize) {
    // Recorded in portrait: coded 160 x 120 with a quarter turn.
    testing::GeneratedMovie portrait;
    portrait.frames = 15;
    // The movie is coded 160 x 120 with a quarter turn, so the size shown must be 120 x 160.
    portrait.transform = platform::VideoTransform::quarterTurn(1, 160, 120);
    testing::writeGeneratedMovie(file("portrait.mp4"), portrait);
    const auto player = testing::readyPlayer(file("portrait.mp4"));

    EditorViewModel fresh;
    ::testing::internal::CaptureStdout();
    fresh.setupPlayer(player, player->duration());
    ASSERT_TRUE(testing::waitUntil([&] { return !fresh.videoSize().isEmpty(); }));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Video size set to physical/oriented size: (120.0, 160.0) (natural: (160.0, 120.0))\n");
    EXPECT_EQ(fresh.videoSize(), QSizeF(120, 160));
    // With no clips set beforehand, setup creates one clip spanning the whole duration at speed 1.
    ASSERT_EQ(fresh.timelineClips().size(), 1u) << "one default clip";
    EXPECT_EQ(fresh.timelineClips()[0].startTime, 0);
    EXPECT_EQ(fresh.timelineClips()[0].endTime, player->duration());
    EXPECT_EQ(fresh.timelineClips()[0].speed, 1);
    EXPECT_FALSE(player->isMuted());
    fresh.teardownPlayer();

    EditorViewModel project;
    // The first clip runs at speed 1.5, which mutes the player.
    project.setTimelineClips({testing::clip(0, 0.2, 1.5), testing::clip(0.3, 0.5)});
    project.setupPlayer(player, player->duration());
    EXPECT_EQ(project.timelineClips().size(), 2u) << "a project's clips are kept";
    EXPECT_TRUE(player->isMuted()) << "a clip at another speed mutes the recording's sound";
    // After this change only a speed-1 clip remains, and original audio is excluded from export;
    // the mute rule is re-applied explicitly.
    project.setIncludeOriginalAudioInExport(false);
    project.setTimelineClips({testing::clip(0, 0.5)});
    project.applyPlayerMuteRule();
    EXPECT_TRUE(player->isMuted()) << "sound left out of the export is not heard";
    project.setIncludeOriginalAudioInExport(true);
    project.applyPlayerMuteRule();
    EXPECT_FALSE(player->isMuted());
    project.teardownPlayer();
}

TEST_F(EditorOpeningTest, TeardownPausesThePlayersAndDetachesTheObserverOnce) {
    testing::GeneratedMovie movie;
    movie.frames = 90;
    testing::writeGeneratedMovie(file("movie.mp4"), movie);
    const auto player = testing::readyPlayer(file("movie.mp4"));
    // A second player on the same file, registered as the companion; teardown must pause it as
    // well.
    const auto companion = testing::readyPlayer(file("movie.mp4"));
    EditorViewModel model;
    model.setupPlayer(player, player->duration());
    model.setIosVideoPlayer(companion);
    // Setup adds exactly one periodic time observer to the player.
    ASSERT_EQ(player->timeObserverCount(), 1);

    model.play();
    companion->play();
    ASSERT_TRUE(testing::waitUntil([&] { return model.currentTime() > 0.1; }));
    EXPECT_TRUE(model.isPlaying());
    model.teardownPlayer();
    EXPECT_EQ(player->rate(), 0) << "closing the editor stops its sound and pictures";
    EXPECT_EQ(companion->rate(), 0);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(player->timeObserverCount(), 0);

    // A player another observer added after ours keeps that observer.
    const int other = player->addPeriodicTimeObserver(1.0 / 60, [](double) {});
    model.teardownPlayer();
    EXPECT_EQ(player->timeObserverCount(), 1) << "the second teardown removes nothing";
    player->removeTimeObserver(other);

    // After teardown the player keeps playing for 150 ms, but the model's time must not move.
    const double stoppedAt = model.currentTime();
    player->play();
    testing::spinEventLoop(150ms);
    player->pause();
    EXPECT_EQ(model.currentTime(), stoppedAt) << "no more ticks reach the model";
}

}  // namespace
}  // namespace kestrova
