/*
 * Drives EditorViewModel's undo registration against a QUndoStack and a clock the test controls.
 * registerUndo either pushes a new step or coalesces into the previous one. Which one depends on
 * the key, on the time since the last step that actually registered and on the interval given; a
 * keyless call pushes. Undo and redo swap whole EditorUndoState snapshots, restore selections by
 * identity and leave some fields to steps of their own. The undo manager must be handed over
 * before registering, and a second hand-over is ignored.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"

#include <QUndoStack>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A model on a clock the test sets, with an undo stack.
struct UndoFixture {
    // Read by the model through the clock service on every registration; registerAt sets it first.
    double now = 0;
    QUndoStack stack;
    // Declared after now and stack so that both exist when the model's constructor calls
    // services().
    EditorViewModel model{services()};

    UndoFixture() { model.setUndoManager(&stack); }

    // Keeps the system services but swaps in a clock that reads now through this, so the lambda
    // must not outlive the fixture.
    EditorViewModel::Services services() {
        EditorViewModel::Services s = EditorViewModel::Services::system();
        s.clock = [this] { return now; };
        return s;
    }
    // Moves the clock to time before registering, so coalescing sees the gap from the last
    // registered step.
    void registerAt(double time, std::optional<QString> key, double interval = EditorViewModel::undoCoalesceInterval) {
        now = time;
        model.registerUndo(QStringLiteral("Edit"), key, interval);
    }
};

TEST(EditorUndoTest, CoalescingFollowsKeysAndTheTimeOfTheLastRegisteredStep) {
    struct Registration {
        double time;
        std::optional<QString> key;
        // Defaults to the model's own interval; the crop case passes 0.35.
        double interval = EditorViewModel::undoCoalesceInterval;
    };
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        int steps;
    };
    const QString a = QStringLiteral("segment:A");
    const QString b = QStringLiteral("segment:B");
    const QString crop = QStringLiteral("cropRegion");
    std::vector<Registration> everyTenth;
    // Ten calls from 0 to 0.9: 0.1 and 0.2 fall within the interval of the step at 0, but 0.3 does
    // not, and the same repeats from 0.3 and from 0.6, because gaps are measured from the last
    // registered step, not the last call.
    for (int i = 0; i < 10; ++i) everyTenth.push_back({i * 0.1, a});
    // Traced for the crop case: 0 pushes, 0.3 lies within 0.35 and coalesces, and 0.66 is 0.66
    // from the last pushed step at 0 and pushes, giving 2. In the keyless case the step at 0.05
    // pushes, yet 0.1 still coalesces with key a, so a keyless step leaves the remembered key in
    // place.
    const Case cases[] = {
        {"same key at 0, 0.1, 0.2, 0.3: steps at 0 and 0.3", {{0, a}, {0.1, a}, {0.2, a}, {0.3, a}}, 2},
        {"every 0.1 s for a second: steps at 0, 0.3, 0.6, 0.9", everyTenth, 4},
        {"another key registers at once, and so does the first again", {{0, a}, {0.1, b}, {0.2, a}}, 3},
        {"a keyless step between two keyed ones leaves the second coalesced", {{0, a}, {0.05, {}}, {0.1, a}}, 2},
        {"keyless steps always register", {{0, {}}, {0, {}}}, 2},
        {"the crop region coalesces within 0.35 s", {{0, crop, 0.35}, {0.3, crop, 0.35}, {0.66, crop, 0.35}}, 2},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so no key or time carries from one case to the next.
        UndoFixture f;
        for (const Registration& r : c.registrations) f.registerAt(r.time, r.key, r.interval);
        EXPECT_EQ(f.stack.count(), c.steps) << c.what;
    }
}

TEST(EditorUndoTest, WithoutAnUndoManagerNothingIsRegisteredOrRemembered) {
    double now = 0;
    EditorViewModel::Services services = EditorViewModel::Services::system();
    services.clock = [&] { return now; };
    EditorViewModel model(services);
    // No undo manager yet: the call pushes nothing and must not remember mouseSize as a key.
    model.registerUndo(QStringLiteral("Edit"), QStringLiteral("mouseSize"));
    EXPECT_FALSE(model.lastUndoCoalesceKey());

    QUndoStack first;
    QUndoStack second;
    model.setUndoManager(&first);
    // The second hand-over is ignored, so the model stays on first.
    model.setUndoManager(&second);
    EXPECT_EQ(model.undoManager(), &first) << "the first stack handed over is kept";
    now = 0.1;
    // The same key 0.1 s later would coalesce had the first call stored it; it pushes a new step
    // instead.
    model.registerUndo(QStringLiteral("Edit"), QStringLiteral("mouseSize"));
    EXPECT_EQ(first.count(), 1) << "the earlier keyed call left no key behind to coalesce with";
}

TEST(EditorUndoTest, CoalescedDragUndoesToItsStartAndRedoesToItsEnd) {
    UndoFixture f;
    // Registrations at 0.1, 0.2 and 0.3 each lie within the interval of the step at 0.1, so the
    // three edits setting sizes 2, 3 and 4 form one step.
    for (int i = 1; i <= 3; ++i) {
        f.registerAt(i * 0.1, QStringLiteral("mouseSize"));
        f.model.setMouseSize(1.0 + i);
    }
    ASSERT_EQ(f.stack.count(), 1);
    EXPECT_EQ(f.stack.undoText(), QStringLiteral("Edit"));
    f.stack.undo();
    // Undo returns to the size before the first registration, 1.0, and redo to the last size set,
    // 4.0.
    EXPECT_EQ(f.model.mouseSize(), 1.0);
    f.stack.redo();
    EXPECT_EQ(f.model.mouseSize(), 4.0);
}

TEST(EditorUndoTest, UndoAndRedoRestoreEveryFieldAndFindSelectionsByIdentity) {
    UndoFixture f;
    EditorViewModel& m = f.model;
    const EditSegment zoom = testing::segment(SegmentType::zoom, 1, 2);
    const TimelineClip clip = testing::clip(0, 5, 2.0);
    const QUuid annotation = QUuid::createUuid();
    const QUuid marker = QUuid::createUuid();
    const QImage image(4, 4, QImage::Format_ARGB32);

    // One keyless step, registered before any edit, so its undo snapshot is the fresh model's
    // state.
    f.registerAt(0, std::nullopt);
    m.setSegments({zoom});
    m.setSelectedSegment(zoom);
    m.setTimelineClips({clip});
    m.setSelectedClip(clip);
    m.setSelectedAnnotationID(annotation);
    m.setMarkers({TimelineMarker{marker, 3, QStringLiteral("Intro")}});
    m.setSelectedMarkerID(marker);
    m.setHeadTrim(1.5);
    m.setTailTrim(9);
    m.setBackgroundType(BackgroundType::color);
    m.setCustomBackgroundColor(Qt::red);
    m.setSelectedWallpaper(QStringLiteral("wallpaper_7"));
    m.setSelectedGradient(GradientPreset::builtIns().back());
    m.setBackgroundPadding(33);
    m.setCanvasContentMode(CanvasContentModeSetting::manualCrop);
    m.setCanvasCropEnabled(true);
    m.setCanvasCropRegion({0.1, 0.2, 0.5, 0.6});
    m.setIncludeCameraOverlay(false);
    m.setIncludeOriginalAudioInExport(false);
    m.setBackgroundSoundPreset(BackgroundSoundPreset::calm);
    m.setCustomBackgroundSoundFile(QStringLiteral("sound.m4a"));
    m.setBackgroundSoundVolume(0.8);
    m.setBackgroundSoundLoop(false);
    m.setCursorStyle(CursorStyle::bigArrow);
    m.setMouseSize(2);
    m.setRingColor(Qt::green);
    m.setCursorSmoothing(1.5);
    DualVideoSettings layout = m.dualVideoSettings();
    layout.layout = DualVideoLayout::sideBySide;
    m.setDualVideoSettings(layout);
    m.setCustomBackgroundSoundURL(std::filesystem::path("/sounds/own.wav"));
    m.setCustomImage(image);
    // These four are set by commands with undo steps of their own.
    EditorUndoState look = m.captureUndoState();
    look.canvasAspectRatio = CaptureAspectRatio::ratio16x9;
    look.clickEffect = ClickEffect::ripple;
    look.deviceFrameType = DeviceFrameType::ipadMini;
    look.deviceFrameColor = DeviceFrameColor::spaceBlack;
    // Written through restoreUndoState so the four land in the model's state; the redo below must
    // bring them back with the rest.
    m.restoreUndoState(look);
    const EditorUndoState edited = m.captureUndoState();

    // The current zoom is outside the snapshot, so the undo below leaves 2.5 in place.
    m.setCurrentZoom(2.5);
    f.stack.undo();
    // A new model on the same services gives the default values undo should return to.
    const EditorUndoState fresh = EditorViewModel(f.services()).captureUndoState();
    EXPECT_TRUE(m.segments().empty());
    EXPECT_FALSE(m.selectedSegment());
    EXPECT_EQ(m.mouseSize(), fresh.mouseSize);
    EXPECT_EQ(m.cursorStyle(), CursorStyle::automatic);
    EXPECT_EQ(m.dualVideoSettings(), edited.dualVideoSettings)
        << "dual video fields come back only with a step of their own";
    EXPECT_FALSE(m.customBackgroundSoundURL()) << "the sound file choice undoes too";
    EXPECT_FALSE(m.customImage()) << "the image choice undoes too";
    EXPECT_EQ(m.currentZoom(), 2.5) << "the zoom waits for the next tick";

    // Redo reapplies the edited state, and the selections must resolve against the restored
    // segments and clips.
    f.stack.redo();
    const EditorUndoState back = m.captureUndoState();
    ASSERT_EQ(back.segments.size(), 1u);
    EXPECT_EQ(back.segments[0].startTime, 1);
    ASSERT_TRUE(m.selectedSegment());
    // Matched by id among the restored segments.
    EXPECT_EQ(m.selectedSegment()->id, zoom.id);
    ASSERT_TRUE(m.selectedClip());
    EXPECT_EQ(m.selectedClip()->speed, 2.0);
    EXPECT_EQ(back.selectedAnnotationID, annotation);
    ASSERT_EQ(back.markers.size(), 1u);
    EXPECT_EQ(back.markers[0].title, QStringLiteral("Intro"));
    EXPECT_EQ(back.selectedMarkerID, marker);
    EXPECT_EQ(back.headTrim, edited.headTrim);
    EXPECT_EQ(back.tailTrim, edited.tailTrim);
    EXPECT_EQ(back.backgroundType, edited.backgroundType);
    EXPECT_EQ(back.customBackgroundColor, edited.customBackgroundColor);
    EXPECT_EQ(back.selectedWallpaper, edited.selectedWallpaper);
    EXPECT_EQ(back.selectedGradient.name, edited.selectedGradient.name);
    EXPECT_EQ(back.backgroundPadding, edited.backgroundPadding);
    EXPECT_EQ(back.canvasAspectRatio, edited.canvasAspectRatio);
    EXPECT_EQ(back.canvasContentMode, edited.canvasContentMode);
    EXPECT_EQ(back.canvasCropEnabled, edited.canvasCropEnabled);
    EXPECT_EQ(back.canvasCropRegion, edited.canvasCropRegion);
    EXPECT_EQ(back.includeCameraOverlay, edited.includeCameraOverlay);
    EXPECT_EQ(back.includeOriginalAudioInExport, edited.includeOriginalAudioInExport);
    EXPECT_EQ(back.backgroundSoundPreset, edited.backgroundSoundPreset);
    EXPECT_EQ(back.customBackgroundSoundFile, edited.customBackgroundSoundFile);
    EXPECT_EQ(back.backgroundSoundVolume, edited.backgroundSoundVolume);
    EXPECT_EQ(back.backgroundSoundLoop, edited.backgroundSoundLoop);
    EXPECT_EQ(back.cursorStyle, edited.cursorStyle);
    EXPECT_EQ(back.mouseSize, edited.mouseSize);
    EXPECT_EQ(back.clickEffect, edited.clickEffect);
    EXPECT_EQ(back.ringColor, edited.ringColor);
    EXPECT_EQ(back.cursorSmoothing, edited.cursorSmoothing);
    EXPECT_EQ(back.deviceFrameType, edited.deviceFrameType);
    EXPECT_EQ(back.deviceFrameColor, edited.deviceFrameColor);
    EXPECT_EQ(back.dualVideoSettings, edited.dualVideoSettings);
    EXPECT_EQ(back.customBackgroundSoundURL, edited.customBackgroundSoundURL);
    EXPECT_EQ(back.customImage, edited.customImage);
}

TEST(EditorUndoTest, StaleSelectionsRestoreAsNone) {
    UndoFixture f;
    EditorViewModel& m = f.model;
    // Selections are set while segments and clips are empty, so the snapshot at 0 holds selections
    // with nothing to match.
    m.setSelectedSegment(testing::segment(SegmentType::zoom, 0, 1));
    m.setSelectedClip(testing::clip(0, 1));
    f.registerAt(0, std::nullopt);
    m.setSelectedSegment(std::nullopt);
    m.setSelectedClip(std::nullopt);
    // Undo finds neither selected id in the snapshot's lists and restores both as none instead of
    // the stale values.
    f.stack.undo();
    EXPECT_FALSE(m.selectedSegment()) << "the selected identity is not among the snapshot's segments";
    EXPECT_FALSE(m.selectedClip());
}

TEST(EditorUndoTest, EditRightAfterAnUndoIsItsOwnStepAndDropsThePendingRedo) {
    UndoFixture f;
    EditorViewModel& m = f.model;
    f.registerAt(0, QStringLiteral("ringColor"));
    m.setRingColor(Qt::red);
    // Undo also forgets the remembered key, checked just below.
    f.stack.undo();
    ASSERT_EQ(m.ringColor(), QColor(Qt::white));
    EXPECT_FALSE(m.lastUndoCoalesceKey());

    // At 0.1 s after the last step and with the same key, this would coalesce if the key were
    // still remembered; it pushes instead and so drops the redo of red.
    f.registerAt(0.1, QStringLiteral("ringColor"));
    m.setRingColor(Qt::blue);
    EXPECT_FALSE(f.stack.canRedo()) << "the new edit replaced the redo instead of hiding behind it";
    ASSERT_TRUE(f.stack.canUndo());
    f.stack.undo();
    EXPECT_EQ(m.ringColor(), QColor(Qt::white));
    f.stack.redo();
    EXPECT_EQ(m.ringColor(), QColor(Qt::blue)) << "the edit after the undo is not lost";
}

TEST(EditorUndoTest, FreshModelHasTheEditorsDefaults) {
    // Default-constructed, not on the fixture's clock; only initial values are read.
    EditorViewModel m;
    EXPECT_EQ(m.currentZoom(), 1);
    EXPECT_EQ(m.currentCenterX(), 0.5);
    EXPECT_EQ(m.currentCenterY(), 0.5);
    EXPECT_EQ(m.backgroundPadding(), 20);
    EXPECT_EQ(m.backgroundType(), BackgroundType::image);
    EXPECT_EQ(m.selectedWallpaper(), QStringLiteral("wallpaper_1"));
    // Eighteen wallpapers, numbered from wallpaper_1, the first being the default choice.
    ASSERT_EQ(m.wallpapers().size(), 18u);
    EXPECT_EQ(m.wallpapers().back(), QStringLiteral("wallpaper_18"));
    EXPECT_EQ(m.selectedGradient().name, QStringLiteral("Sunset"));
    EXPECT_EQ(m.canvasCropRegion(), (VideoCropRegion{0, 0, 1, 1}));
    EXPECT_TRUE(m.includeCameraOverlay());
    EXPECT_TRUE(m.includeOriginalAudioInExport());
    EXPECT_EQ(m.backgroundSoundVolume(), 0.5);
    EXPECT_TRUE(m.backgroundSoundLoop());
    EXPECT_EQ(m.cursorStyle(), CursorStyle::automatic);
    EXPECT_EQ(m.clickEffect(), ClickEffect::none);
    EXPECT_EQ(m.ringColor(), QColor(Qt::white));
    EXPECT_EQ(m.cursorSmoothing(), 0);
    EXPECT_EQ(m.dualVideoSettings().pipCustomPosition, QPointF(0.85, 0.85));
    EXPECT_EQ(m.dualVideoSettings().pipScale, 0.3);
}

}  // namespace
}  // namespace kestrova
