/*
 * Tests EditorViewModel's look and sound settings. These are: the canvas aspect ratio and crop in
 * fit, fill and manual-crop modes; click effects and their ring colour; background-sound selection
 * and volume; when the recording's own audio is muted; device frames; trimmed durations; and the
 * effective cursor style. Undoable edits run on a CommandFixture, so each can be checked for its
 * named undo step. With f.now, drags can be shown to merge into one step. The sound tests build
 * their fixture with silentSoundPlayers and wait for the global thread pool at teardown.
 */
#include "editor/model/editor_test_support.h"
#include "support/generated_media.h"

#include <QTemporaryDir>
#include <QThreadPool>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// The whole frame, in normalised coordinates.
constexpr VideoCropRegion kFullFrame{0, 0, 1, 1};
// A centred square of a 1920 x 1080 frame is 1080 / 1920 = 0.5625 wide, starting at (1 - 0.5625) /
// 2 = 0.21875.
const VideoCropRegion kSquareOfHD{0.21875, 0, 0.5625, 1};

// Checks each field to within 1e-12, so regions derived by division compare despite floating-point
// rounding.
void expectRegion(const VideoCropRegion& actual, const VideoCropRegion& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-12) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-12) << what;
}

// In fill mode, choosing a ratio recomputes a centred crop and turns cropping on.
TEST(EditorLookTest, FillCropsTheCentreOfTheVideoToTheAspectRatio) {
    struct Case {
        const char* what;
        QSizeF video;
        CaptureAspectRatio ratio;
        VideoCropRegion region;
    };
    const QSizeF hd(1920, 1080);
    // Worked regions for HD: 9:16 is 607.5 / 1920 = 0.31640625 wide at x 0.341796875, and 4:3 is
    // 1440 / 1920 = 0.75 wide at x 0.125. 21:9 keeps the full width and is 822.86 / 1080, about
    // 0.762, high. An unknown size is taken as 16 x 9.
    const Case cases[] = {
        {"16:9 of 16:9", hd, CaptureAspectRatio::ratio16x9, kFullFrame},
        {"1:1", hd, CaptureAspectRatio::ratio1x1, kSquareOfHD},
        {"9:16", hd, CaptureAspectRatio::ratio9x16, {0.341796875, 0, 0.31640625, 1}},
        {"4:3", hd, CaptureAspectRatio::ratio4x3, {0.125, 0, 0.75, 1}},
        {"21:9", hd, CaptureAspectRatio::ratio21x9, {0, 0.11904761904761907, 1, 0.7619047619047619}},
        {"size not known yet: taken as 16 x 9", QSizeF(), CaptureAspectRatio::original, kFullFrame},
        {"size not known yet, 4:3 of 16 x 9", QSizeF(), CaptureAspectRatio::ratio4x3, {0.125, 0, 0.75, 1}},
    };
    for (const Case& c : cases) {
        testing::CommandFixture f;
        EditorViewModel& m = f.model;
        m.setVideoSize(c.video);
        m.setCanvasContentMode(CanvasContentModeSetting::fill);
        // Starts from a region that matches no case, so each check shows the region was
        // recomputed.
        m.setCanvasCropRegion({0.1, 0.1, 0.1, 0.1});
        f.expectStep(QStringLiteral("Aspect Ratio"), [&] { m.setCanvasAspectRatio(c.ratio); });
        EXPECT_EQ(m.canvasAspectRatio(), c.ratio);
        EXPECT_TRUE(m.canvasCropEnabled()) << c.what;
        expectRegion(m.canvasCropRegion(), c.region, c.what);
    }
}

TEST(EditorLookTest, ContentModesAndTheManualCrop) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setVideoSize(QSizeF(1920, 1080));
    m.setCanvasAspectRatio(CaptureAspectRatio::ratio1x1);
    // In fit mode, choosing a ratio does not turn cropping on.
    EXPECT_FALSE(m.canvasCropEnabled()) << "fit shows the whole frame";

    // The panel's manual-crop choice seeds a full-frame region with the
    // centred crop; the one step undoes mode, flag and region together.
    f.expectStep(QStringLiteral("Content Mode"), [&] { m.editCanvasContentMode(CanvasContentModeSetting::manualCrop); });
    EXPECT_EQ(m.canvasContentMode(), CanvasContentModeSetting::manualCrop);
    EXPECT_TRUE(m.canvasCropEnabled());
    expectRegion(m.canvasCropRegion(), kSquareOfHD, "seeded");

    // Dragging in the crop window: held inside the frame with at least 0.1 a
    // side, one step per 0.35 s from the step's registration.
    struct Drag {
        double time, x, y, width, height;
        VideoCropRegion stored;
        int steps;
    };
    const int before = f.stack.count();
    // The first drag is held inside the frame: x -0.2 becomes 0 with width 1, and height 0.05
    // becomes the 0.1 minimum. The second is shifted back to x 0.8 to fit its 0.2 width. 200.34
    // still merges into the step from 200, and 200.36 starts a second step.
    for (const Drag& d : {Drag{200, -0.2, 0.5, 1.4, 0.05, {0, 0.5, 1, 0.1}, 1},
                          Drag{200.2, 0.95, 0.95, 0.2, 0.2, {0.8, 0.8, 0.2, 0.2}, 1},
                          Drag{200.34, 0.1, 0.1, 0.5, 0.5, {0.1, 0.1, 0.5, 0.5}, 1},
                          Drag{200.36, 0.2, 0.3, 0.5, 0.5, {0.2, 0.3, 0.5, 0.5}, 2}}) {
        f.now = d.time;
        m.setManualCropRegion(d.x, d.y, d.width, d.height);
        expectRegion(m.canvasCropRegion(), d.stored, "dragged at " + std::to_string(d.time));
        EXPECT_EQ(f.stack.count(), before + d.steps) << d.time;
    }
    // Undoing the step that began at 200.36 restores the region that drag started from.
    f.stack.undo();
    expectRegion(m.canvasCropRegion(), {0.1, 0.1, 0.5, 0.5}, "a drag step undoes to its start");
    f.stack.redo();

    // A manual crop survives another ratio and another seeding.
    f.expectStep(QStringLiteral("Aspect Ratio"), [&] { m.setCanvasAspectRatio(CaptureAspectRatio::ratio4x3); });
    // Changing the ratio while in manual crop keeps the hand-made region.
    expectRegion(m.canvasCropRegion(), {0.2, 0.3, 0.5, 0.5}, "kept");
    // Applying manual crop again seeds the centred crop only when the region is the full frame, so
    // this region stays.
    m.applyCanvasContentMode(CanvasContentModeSetting::manualCrop, true);
    expectRegion(m.canvasCropRegion(), {0.2, 0.3, 0.5, 0.5}, "only a full frame is seeded");

    // Reset: the whole frame with the crop still on; in fill the centred crop.
    f.expectStep(QStringLiteral("Crop"), [&] { m.resetCrop(); });
    // In manual crop, reset restores the whole frame and leaves cropping on.
    EXPECT_TRUE(m.canvasCropEnabled());
    expectRegion(m.canvasCropRegion(), kFullFrame, "reset in manual crop");
    f.expectStep(QStringLiteral("Content Mode"), [&] { m.editCanvasContentMode(CanvasContentModeSetting::fill); });
    m.setCanvasCropRegion({0, 0, 0.5, 0.5});
    // In fill, reset recomputes the centred crop for the current 4:3 ratio.
    f.expectStep(QStringLiteral("Crop"), [&] { m.resetCrop(); });
    expectRegion(m.canvasCropRegion(), {0.125, 0, 0.75, 1}, "reset in fill");
    // Switching to fit turns cropping off and restores the full frame.
    f.expectStep(QStringLiteral("Content Mode"), [&] { m.editCanvasContentMode(CanvasContentModeSetting::fit); });
    EXPECT_FALSE(m.canvasCropEnabled());
    expectRegion(m.canvasCropRegion(), kFullFrame, "fit");
}

// Choosing an effect other than none resets the ring colour to white, unless
// didCustomizeClickColor is set.
TEST(EditorLookTest, ClickEffectsResetTheRingColourUnlessTheUserChoseOne) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setRingColor(Qt::red);
    f.expectStep(QStringLiteral("Click Effect"), [&] { m.setClickEffect(ClickEffect::ripple); });
    EXPECT_EQ(m.clickEffect(), ClickEffect::ripple);
    EXPECT_EQ(m.ringColor(), QColor(Qt::white));

    m.setRingColor(Qt::red);
    f.expectStep(QStringLiteral("Click Effect"), [&] { m.setClickEffect(ClickEffect::none); });
    EXPECT_EQ(m.ringColor(), QColor(Qt::red)) << "none leaves the colour alone";
    // Once this flag is set, later effect choices keep the user's colour.
    m.didCustomizeClickColor = true;
    f.expectStep(QStringLiteral("Click Effect"), [&] { m.setClickEffect(ClickEffect::burst); });
    EXPECT_EQ(m.ringColor(), QColor(Qt::red)) << "the user's colour stays";

    // iPhone and iPad recordings get ripples, unless an effect is chosen.
    EditorViewModel screen;
    // A screen recording's track is left alone by the iOS defaults: the effect and colour stay as
    // they were.
    screen.setMouseTrackData(testing::clickingMouseTrack(1));
    screen.setRingColor(Qt::red);
    screen.applyIOSDeviceClickDefaults();
    EXPECT_EQ(screen.clickEffect(), ClickEffect::none) << "a screen recording is left alone";
    EXPECT_EQ(screen.ringColor(), QColor(Qt::red));

    // An iOS-device track gets ripples in white. When the colour is marked as customised, the
    // user's red is kept.
    EditorViewModel device;
    MouseTrackData taps = testing::clickingMouseTrack(1);
    taps.sourceKind = MouseTrackSourceKind::iosDevice;
    device.setMouseTrackData(taps);
    device.setRingColor(Qt::red);
    device.applyIOSDeviceClickDefaults();
    EXPECT_EQ(device.clickEffect(), ClickEffect::ripple);
    EXPECT_EQ(device.ringColor(), QColor(Qt::white));
    device.setRingColor(Qt::red);
    device.didCustomizeClickColor = true;
    device.applyIOSDeviceClickDefaults();
    EXPECT_EQ(device.ringColor(), QColor(Qt::red));
}

// Background sounds on silent players: what is asked of them is what counts here.
void silentSoundPlayers(EditorViewModel::Services& services) {
    // Every sound player is made as sound only, with video off, so the sound tests create no
    // video.
    services.makeSoundPlayer = [](const platform::ReadableFile& path) {
        platform::MediaPlayerOptions soundOnly;
        soundOnly.kind = platform::MediaFileKind::sound;
        soundOnly.video = false;
        return std::make_shared<platform::MediaPlayer>(path, nullptr, soundOnly);
    };
}

class EditorSoundTest : public ::testing::Test {
protected:
    // The file is all zero samples; only its path matters to these tests.
    void SetUp() override { testing::writeWav(file("own.wav"), std::vector<int16_t>(2 * 48000, 0)); }
    // A preset's sound is made on the thread pool, in the scoped cache.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
    fs::path file(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

    testing::ScopedXdgHome home_;  // preset sounds are made in its cache
    QTemporaryDir dir_;
    // Built with silentSoundPlayers, and declared after home_ and dir_, so it is destroyed before
    // them.
    testing::CommandFixture fixture_{silentSoundPlayers};
};

TEST_F(EditorSoundTest, PresetsAndCustomSoundsReplaceEachOther) {
    testing::CommandFixture& f = fixture_;
    EditorViewModel& m = f.model;
    // Stores an asset path first, so the test can show that picking a new file clears it.
    m.setCustomBackgroundSoundFile(QStringLiteral("assets/sound.m4a"));
    f.expectStep(QStringLiteral("Sound: Custom"), [&] { m.setCustomBackgroundSound(file("own.wav")); });
    EXPECT_EQ(m.customBackgroundSoundURL(), file("own.wav"));
    EXPECT_FALSE(m.customBackgroundSoundFile()) << "a newly picked file replaces the stored one";

    m.setBackgroundSoundPreset(BackgroundSoundPreset::calm);
    m.setCustomBackgroundSoundFile(QStringLiteral("assets/sound.m4a"));
    // Clearing the custom sound removes only the picked file. The preset and the stored asset path
    // stay.
    f.expectStep(QStringLiteral("Sound: Custom"), [&] { m.setCustomBackgroundSound(std::nullopt); });
    EXPECT_FALSE(m.customBackgroundSoundURL());
    EXPECT_EQ(m.backgroundSoundPreset(), BackgroundSoundPreset::calm) << "no file clears only the file";
    EXPECT_TRUE(m.customBackgroundSoundFile());

    m.setCustomBackgroundSoundURL(file("own.wav"));
    // Choosing no preset leaves the custom sound. Choosing a preset clears both the custom file
    // and the stored asset path.
    f.expectStep(QStringLiteral("Sound: Preset"), [&] { m.selectBackgroundSoundPreset(std::nullopt); });
    EXPECT_EQ(m.customBackgroundSoundURL(), file("own.wav")) << "no preset leaves the custom sound";
    f.expectStep(QStringLiteral("Sound: Preset"), [&] { m.selectBackgroundSoundPreset(BackgroundSoundPreset::pulse); });
    EXPECT_EQ(m.backgroundSoundPreset(), BackgroundSoundPreset::pulse);
    EXPECT_FALSE(m.customBackgroundSoundURL());
    EXPECT_FALSE(m.customBackgroundSoundFile());
}

TEST_F(EditorSoundTest, TheVolumeSliderIsOneStepPerDragAndThePlayingSoundFollows) {
    testing::CommandFixture& f = fixture_;
    EditorViewModel& m = f.model;
    m.setCustomBackgroundSoundURL(file("own.wav"));
    m.setIsPlaying(true);
    m.syncBackgroundSound(true);
    ASSERT_TRUE(m.backgroundSoundPlayer());

    struct Move {
        double time, volume, applied;
        int steps;
    };
    // The stored volume is kept as given while the applied one is clamped to 0 to 1. 300.1 merges
    // into the step from 300, and 300.3 starts a second step.
    for (const Move& move : {Move{300, 0.8, 0.8, 1}, Move{300.1, 1.7, 1.0, 1}, Move{300.3, -0.2, 0.0, 2}}) {
        f.now = move.time;
        m.editBackgroundSoundVolume(move.volume);
        EXPECT_EQ(m.backgroundSoundVolume(), move.volume) << "stored as given";
        EXPECT_DOUBLE_EQ(m.backgroundSoundPlayer()->volume(), move.applied);
        EXPECT_EQ(f.stack.count(), move.steps) << move.time;
        EXPECT_EQ(f.stack.undoText(), QStringLiteral("Sound: Volume"));
    }
    // Undoing the step from 300.3 restores 1.7, the unclamped value stored before it.
    f.stack.undo();
    EXPECT_EQ(m.backgroundSoundVolume(), 1.7);
    m.pause();
}

// The recording's sound is muted when original audio is excluded, or when any clip plays at a
// speed other than 1.
TEST(EditorLookTest, OriginalSoundIsHeardOnlyWhenIncludedAndNoClipChangesSpeed) {
    QTemporaryDir dir;
    const fs::path movie = fs::path(dir.path().toStdString()) / "movie.mp4";
    testing::GeneratedMovie generated;
    generated.frames = 15;
    testing::writeGeneratedMovie(movie, generated);
    const auto player = testing::readyPlayer(movie);

    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    m.setupPlayer(player, player->duration());
    // Excluding the original audio mutes the player, and undo or redo applies the mute rule again.
    f.expectStep(QStringLiteral("Sound: Original"), [&] { m.setIncludeOriginalAudio(false); });
    EXPECT_TRUE(player->isMuted());
    f.stack.undo();
    EXPECT_FALSE(player->isMuted()) << "undo applies the rule again";
    f.stack.redo();
    // A single clip at speed 1.5 mutes the player even with original audio included.
    m.setTimelineClips({testing::clip(0, 0.5, 1.5)});
    m.setIncludeOriginalAudio(true);
    EXPECT_TRUE(player->isMuted()) << "a clip at another speed";
    m.teardownPlayer();
}

TEST(EditorLookTest, DeviceFrameChoice) {
    testing::CommandFixture f;
    EditorViewModel& m = f.model;
    f.expectStep(QStringLiteral("Device Frame"), [&] { m.setDeviceFrameType(DeviceFrameType::iphoneAir); });
    EXPECT_EQ(m.deviceFrameType(), DeviceFrameType::iphoneAir);
    // Choosing a frame by hand sets this flag, so the automatic first frame cannot replace it
    // later.
    EXPECT_TRUE(m.didApplyInitialDeviceFrameDefault) << "the automatic first frame no longer applies";
    f.expectStep(QStringLiteral("Device Frame Color"),
                 [&] { m.setDeviceFrameColor(DeviceFrameColor::naturalTitanium); });
    EXPECT_EQ(m.deviceFrameColor(), DeviceFrameColor::naturalTitanium);
}

TEST(EditorLookTest, DurationsLeaveOutTrimsAndNeverGoBelowZero) {
    struct Case {
        const char* what;
        double headTrim, tailTrim;
        std::vector<std::pair<double, double>> trims;
        double trimmed, effective;
    };
    // Worked durations for 30 s. A head of 2 and a tail end of 25 give 25 - 2 = 23, and the 5 to 6
    // trim makes 22. Overlapping trims subtract 20 + 20 and are clamped to 0. A head past the tail
    // gives 0.
    const Case cases[] = {
        {"untrimmed", 0, 0, {}, 30, 30},
        {"head and tail trims", 2, 25, {{5, 6}}, 23, 22},
        {"overlapping trim segments count twice", 0, 0, {{0, 20}, {10, 30}}, 30, 0},
        {"a head trim past the tail", 26, 25, {}, 0, 0},
    };
    for (const Case& c : cases) {
        EditorViewModel m;
        m.setDuration(30);
        m.setHeadTrim(c.headTrim);
        m.setTailTrim(c.tailTrim);
        // The zoom segment from 1 to 29 is in every case, to show that only trim segments shorten
        // the effective duration.
        std::vector<EditSegment> segments{testing::segment(SegmentType::zoom, 1, 29)};
        for (const auto& [start, end] : c.trims) segments.push_back(testing::segment(SegmentType::trim, start, end));
        m.setSegments(segments);
        EXPECT_DOUBLE_EQ(m.trimmedDuration(), c.trimmed) << c.what;
        EXPECT_DOUBLE_EQ(m.effectiveDuration(), c.effective) << c.what;
    }
}

// A chosen style is kept whether or not there is a track. With automatic, a track without cursor
// shapes gives the big arrow, and an iOS-device track hides the cursor.
TEST(EditorLookTest, EffectiveCursorStyle) {
    EditorViewModel m;
    m.setCursorStyle(CursorStyle::beaconArrow);
    EXPECT_EQ(m.effectiveCursorStyle(), CursorStyle::beaconArrow) << "no mouse track";
    MouseTrackData track = testing::clickingMouseTrack(2);
    m.setMouseTrackData(track);
    EXPECT_EQ(m.effectiveCursorStyle(), CursorStyle::beaconArrow) << "a chosen style stays";
    m.setCursorStyle(CursorStyle::automatic);
    EXPECT_EQ(m.effectiveCursorStyle(), CursorStyle::bigArrow) << "no recorded shape: the big arrow";
    track.sourceKind = MouseTrackSourceKind::iosDevice;
    m.setMouseTrackData(track);
    EXPECT_TRUE(m.isIOSDeviceRecording());
    EXPECT_EQ(m.effectiveCursorStyle(), CursorStyle::hidden);
}

}  // namespace
}  // namespace kestrova
