/*
 * Tests how EditorViewModel finds companion recordings beside the main video by file name and
 * through the last recording paths kept in the shared AppState. Those companions are a camera
 * video and an iOS-device video. It also tests how a found iOS video becomes a muted second player
 * with a dual-video layout. The naming tests create placeholder files in a temporary directory,
 * and the player tests write generated movies that actually load. Other tests check that the iOS
 * player follows the main player's seek, rate and pause, that the picture-in-picture scale is
 * clamped, and that a device frame is chosen only once.
 */
#include "editor/model/editor_test_support.h"
#include "records/app_state.h"
#include "support/generated_media.h"

#include <QTemporaryDir>

#include <fstream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

class EditorCompanionsTest : public ::testing::Test {
protected:
    // AppState::shared() is a single shared instance, so both last-recording paths are cleared
    // before and after each test to keep them from leaking between tests.
    void SetUp() override { forgetLastRecording(); }
    void TearDown() override { forgetLastRecording(); }

    static void forgetLastRecording() {
        AppState::shared().setLastCameraRecordingURL(std::nullopt);
        AppState::shared().setLastIOSDeviceRecordingURL(std::nullopt);
    }
    fs::path file(const std::string& name) const { return fs::path(dir_.path().toStdString()) / name; }
    // Writes a few placeholder bytes; the naming tests only need the file to exist, not to be a
    // real movie.
    fs::path touch(const std::string& name) const {
        std::ofstream(file(name)) << "movie";
        return file(name);
    }
    // Wraps the path in an optional so it compares directly with the optional the URL getters
    // return.
    std::optional<fs::path> found(const std::string& name) const { return file(name); }

    testing::ScopedXdgHome home_;
    QTemporaryDir dir_;
};

// One naming case. The given files exist and the main video is opened, and companion is the file
// expected back, or none.
struct CompanionCase {
    const char* what;
    std::vector<std::string> files;
    std::string mainVideo;
    std::optional<std::string> lastRecording;  // of the application state
    std::optional<std::string> companion;
};

TEST_F(EditorCompanionsTest, CameraVideoByNameAndTheLastRecordingsOnlyForItsOwnRecording) {
    const CompanionCase cases[] = {
        // The names beside the main video: EditorViewModelTest.FindsTheCameraVideoBesideTheMainVideo.
        {"the last recording's camera of this recording", {"Demo_mac.mp4", "Demo_ios_camera.mp4"}, "Demo_mac.mp4",
         "Demo_ios_camera.mp4", "Demo_ios_camera.mp4"},
        {"the last recording's camera of another recording", {"Take.mp4", "Take 2_camera.mp4"}, "Take.mp4",
         "Take 2_camera.mp4", {}},
        {"a project's video never takes the last recording's camera", {"main.mp4", "other/main_camera.mp4"},
         "main.mp4", "other/main_camera.mp4", {}},
        {"no video, no camera", {"Take_camera.mp4"}, "", "Take_camera.mp4", {}},
    };
    // The subdirectory lets a case put a camera file under a different folder from the main video.
    fs::create_directory(file("other"));
    for (const CompanionCase& c : cases) {
        // Files are created for each case and removed at the end of it, so no case sees another
        // case's files.
        for (const std::string& name : c.files) touch(name);
        EditorViewModel m;
        if (!c.mainVideo.empty()) m.setMainVideoURL(file(c.mainVideo));
        // Sets the shared last camera recording before the getter is asked, so the getter can
        // weigh it against the main video.
        AppState::shared().setLastCameraRecordingURL(c.lastRecording ? found(*c.lastRecording) : std::nullopt);
        EXPECT_EQ(m.cameraVideoURL(), c.companion ? found(*c.companion) : std::nullopt) << c.what;
        for (const std::string& name : c.files) fs::remove(file(name));
    }
}

TEST_F(EditorCompanionsTest, IOSVideoByNameAndTheLastRecordingsOnlyForItsOwnRecording) {
    const CompanionCase cases[] = {
        {"always an MP4, as the recorder writes it", {"X_mac.mov", "X_ios.mp4"}, "X_mac.mov", {}, "X_ios.mp4"},
        {"not the screen movie's own extension", {"X_mac.mov", "X_ios.mov"}, "X_mac.mov", {}, {}},
        {"only the trailing _mac is replaced", {"my_mac_demo_mac.mp4", "my_mac_demo_ios.mp4", "my_ios_demo_ios.mp4"},
         "my_mac_demo_mac.mp4", {}, "my_mac_demo_ios.mp4"},
        {"the last iPhone recording of another recording", {"Take.mp4", "Phone_ios.mp4"}, "Take.mp4",
         "Phone_ios.mp4", {}},
        {"the last iPhone recording of this one", {"Demo_mac.mp4", "Demo_ios.mov"}, "Demo_mac.mp4", "Demo_ios.mov",
         "Demo_ios.mov"},
        {"the iPhone movie itself is no companion of itself", {"Demo_ios.mp4"}, "Demo_ios.mp4", "Demo_ios.mp4", {}},
        {"a name not ending in _mac", {"Demo.mp4", "Demo_ios.mp4"}, "Demo.mp4", {}, {}},
    };
    // Worked names from the cases: X_mac.mov pairs with X_ios.mp4 but not with X_ios.mov. In
    // my_mac_demo_mac.mp4, only the trailing _mac becomes _ios. A last recording of Demo_ios.mov
    // is taken only for Demo_mac.mp4.
    for (const CompanionCase& c : cases) {
        for (const std::string& name : c.files) touch(name);
        EditorViewModel m;
        m.setMainVideoURL(file(c.mainVideo));
        AppState::shared().setLastIOSDeviceRecordingURL(c.lastRecording ? found(*c.lastRecording) : std::nullopt);
        EXPECT_EQ(m.iosVideoURL(), c.companion ? found(*c.companion) : std::nullopt) << c.what;
        // Counts as a dual recording exactly when an iOS companion is found.
        EXPECT_EQ(m.isDualRecording(), c.companion.has_value()) << c.what;
        for (const std::string& name : c.files) fs::remove(file(name));
    }
}

// The screen movie is Demo_mac.mp4 and its companion Demo_ios.mp4 has a tablet shape, so the frame
// can be seen to change once the companion's size is read.
TEST_F(EditorCompanionsTest, DualRecordingGetsAMutedPlayerAndItsLayout) {
    testing::GeneratedMovie screen;
    screen.frames = 90;
    testing::writeGeneratedMovie(file("Demo_mac.mp4"), screen);
    testing::GeneratedMovie tablet;  // 3:4, an iPad's shape
    tablet.width = 210;
    tablet.height = 280;
    tablet.frames = 90;
    testing::writeGeneratedMovie(file("Demo_ios.mp4"), tablet);

    EditorViewModel m;
    m.setMainVideoURL(file("Demo_mac.mp4"));
    // The side-by-side ratio is changed first, so the test can show that setting up the dual
    // recording leaves it alone.
    DualVideoSettings before = m.dualVideoSettings();
    before.sideBySideRatio = 0.7;
    m.setDualVideoSettings(before);
    ::testing::internal::CaptureStdout();
    // The two printed lines are compared exactly, so any change to their wording must be made here
    // as well.
    m.setupDualRecording(true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Dual recording detected - setting up iOS device video: Demo_ios.mp4\n"
              "Dual video layout initialized: iOS on Mac\n");
    ASSERT_TRUE(m.iosVideoPlayer());
    EXPECT_EQ(m.iosVideoPlayer()->path(), file("Demo_ios.mp4"));
    EXPECT_TRUE(m.iosVideoPlayer()->isMuted());
    const DualVideoSettings& layout = m.dualVideoSettings();
    EXPECT_EQ(layout.layout, DualVideoLayout::pipIosOnMac);
    EXPECT_EQ(layout.pipPosition, DualVideoPipPosition::bottomRight);
    EXPECT_EQ(layout.pipScale, 0.35);
    EXPECT_EQ(layout.sideBySideRatio, 0.7) << "left as it was";
    // iphone17Pro is used until the companion's size is known. The 210 x 280 video then switches
    // it to ipadPro13.
    EXPECT_EQ(layout.iosDeviceFrameType, DeviceFrameType::iphone17Pro) << "until the video's shape is known";
    EXPECT_TRUE(waitUntil([&] { return m.dualVideoSettings().iosDeviceFrameType == DeviceFrameType::ipadPro13; }))
        << "the frame follows the video's shape";

    // A frame chosen before the video is read stays.
    EditorViewModel chosen;
    chosen.setMainVideoURL(file("Demo_mac.mp4"));
    chosen.setupDualRecording(true);
    DualVideoSettings own = chosen.dualVideoSettings();
    own.iosDeviceFrameType = DeviceFrameType::iphoneAir;
    chosen.setDualVideoSettings(own);
    ASSERT_TRUE(waitUntil([&] { return chosen.iosVideoPlayer()->status() != platform::MediaPlayer::Status::loading; }));
    // Runs the event loop briefly after loading settles, so any late frame update would have been
    // applied before the check.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(chosen.dualVideoSettings().iosDeviceFrameType, DeviceFrameType::iphoneAir);

    // A saved project gets no frame.
    EditorViewModel project;
    project.setMainVideoURL(file("Demo_mac.mp4"));
    // Passing false, as for a saved project, leaves the frame at none.
    project.setupDualRecording(false);
    EXPECT_EQ(project.dualVideoSettings().iosDeviceFrameType, DeviceFrameType::none);

    // Here the main video is itself the iOS movie, so it has no companion. Setting up removes the
    // iOS player taken from m and leaves the layout as it was.
    EditorViewModel single;
    single.setMainVideoURL(file("Demo_ios.mp4"));
    single.setIosVideoPlayer(m.iosVideoPlayer());
    single.setDualVideoSettings(before);
    single.setupDualRecording(true);
    EXPECT_FALSE(single.iosVideoPlayer());
    EXPECT_EQ(single.dualVideoSettings(), before) << "a single recording's layout is not touched";
}

TEST_F(EditorCompanionsTest, TheIOSPlayerFollowsTheMainPlayer) {
    testing::GeneratedMovie movie;
    movie.frames = 120;
    testing::writeGeneratedMovie(file("Demo_mac.mp4"), movie);
    testing::writeGeneratedMovie(file("Demo_ios.mp4"), movie);
    const auto player = testing::readyPlayer(file("Demo_mac.mp4"));

    EditorViewModel m;
    m.setMainVideoURL(file("Demo_mac.mp4"));
    m.setupPlayer(player, player->duration());
    m.setupDualRecording(false);
    ASSERT_TRUE(m.iosVideoPlayer());
    platform::MediaPlayer& ios = *m.iosVideoPlayer();

    // A seek on the main player must also seek the iOS player.
    m.seek(2.0);
    EXPECT_TRUE(testing::playerReaches(ios, 2.0)) << "a seek moves both";
    // The first clip runs 0 to 3 at speed 2, so after seeking to 0.5 and playing, both players
    // should run at rate 2.
    m.setTimelineClips({testing::clip(0, 3, 2.0), testing::clip(3, 4)});
    m.seek(0.5);
    m.play();
    EXPECT_TRUE(waitUntil([&] { return ios.rate() == 2.0; })) << "playing at the main player's rate";
    // The two players may differ by up to 0.25 s while playing.
    EXPECT_LT(std::abs(ios.currentTime() - player->currentTime()), 0.25);
    m.pause();
    EXPECT_TRUE(waitUntil([&] { return ios.rate() == 0; }));
    m.teardownPlayer();
}

TEST_F(EditorCompanionsTest, PictureInPictureScaleIsHeldToItsRange) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    // The scale is clamped to 0.1 to 0.8: 1.0 is stored as 0.8 and 0.05 as 0.1. Each call still
    // adds one Change Scale step.
    for (const auto& [asked, stored] : {std::pair{1.0, 0.8}, std::pair{0.05, 0.1}, std::pair{0.5, 0.5}}) {
        f.expectStep(QStringLiteral("Change Scale"), [&] { m.setDualVideoPipScale(asked); });
        EXPECT_EQ(m.dualVideoSettings().pipScale, stored) << asked;
    }
}

// A fresh iOS-device recording gets a frame from its video shape, either phone or tablet. A saved
// project, a screen recording, or a frame the user already chose keeps none or that choice.
TEST_F(EditorCompanionsTest, AnIPhoneOrIPadRecordingOpenedFreshGetsItsDeviceFrameOnce) {
    struct Case {
        const char* what;
        bool freshRecording;
        MouseTrackSourceKind source;
        QSizeF video;
        std::optional<DeviceFrameType> chosenFirst;
        DeviceFrameType frame;
    };
    const Case cases[] = {
        {"a phone", true, MouseTrackSourceKind::iosDevice, QSizeF(1179, 2556), {}, DeviceFrameType::iphone17Pro},
        {"a tablet", true, MouseTrackSourceKind::iosDevice, QSizeF(2064, 2752), {}, DeviceFrameType::ipadPro13},
        {"a saved project", false, MouseTrackSourceKind::iosDevice, QSizeF(1179, 2556), {}, DeviceFrameType::none},
        {"a screen recording", true, MouseTrackSourceKind::screen, QSizeF(1179, 2556), {}, DeviceFrameType::none},
        {"the user's frame", true, MouseTrackSourceKind::iosDevice, QSizeF(1179, 2556), DeviceFrameType::iphoneAir,
         DeviceFrameType::iphoneAir},
    };
    for (const Case& c : cases) {
        // The video's size first, then the mouse track, as opening may deliver them.
        MouseTrackData track = testing::clickingMouseTrack(1);
        track.sourceKind = c.source;
        // Writes only the mouse-track side file for Phone.mp4; the movie itself is never created.
        track.write(MouseTrackData::sideFileURL(file("Phone.mp4")));
        EditorViewModel m;
        // Marks whether the model is a freshly opened recording; the saved-project case turns it
        // off.
        m.appliesInitialDeviceFrameDefaults = c.freshRecording;
        if (c.chosenFirst) m.setDeviceFrameType(*c.chosenFirst);
        m.setVideoSize(c.video);
        // Without a mouse track the source is unknown, so applying the default must not choose a
        // frame yet.
        m.applyInitialDeviceFrameDefault();
        EXPECT_EQ(m.deviceFrameType(), c.chosenFirst.value_or(DeviceFrameType::none)) << c.what << ": no mouse track yet";
        ::testing::internal::CaptureStdout();
        // Loading prints to stdout, which is captured and thrown away to keep the test output
        // quiet.
        m.loadMouseTrackingData(file("Phone.mp4"));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.deviceFrameType(), c.frame) << c.what;
        if (c.source == MouseTrackSourceKind::iosDevice) {
            EXPECT_EQ(m.clickEffect(), ClickEffect::ripple) << c.what << ": taps shown as ripples";
        }

        // Once only: a later video size does not choose again.
        m.setVideoSize(QSizeF(2064, 2752));
        m.applyInitialDeviceFrameDefault();
        EXPECT_EQ(m.deviceFrameType(), c.frame) << c.what;
    }
}

}  // namespace
}  // namespace kestrova
