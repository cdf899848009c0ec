/*
 * Tests how EditorProject documents turn back into an EditorState. A full editor state is encoded
 * and parsed into JSON, edited key by key, then decoded and applied with a package folder. The
 * tests check the fallbacks for absent or unknown values, how file names resolve against the
 * package, and that every load makes new identities. They also check that anchoredToRecording is
 * written only when it is true.
 */
#include "project/editor_project.h"

#include "project/editor_state.h"
#include "project_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using platform::Json;

// Relative file names in a document are joined onto this package path. Files under it are not
// expected to be readable, which is why the decoded images below stay unset or unchanged.
const std::filesystem::path package = "/projects/Demo.kestrova";

// Encoding and then parsing gives a JSON tree whose keys the tests can erase or replace by name.
// Each call makes a new id and timestamps.
Json sampleJson() {
    return platform::parseJson(EditorProject::editStateFromEditor(
                                   QUuid::createUuid(), "Demo", QDateTime::currentDateTimeUtc(),
                                   QDateTime::currentDateTimeUtc(), "main.mp4", std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, testing::fullEditorState(), {})
                                   .encode());
}

// The document is applied on top of `editor`, so fields it does not set keep the caller's values.
// The camera video and custom image tests rely on that.
EditorState applied(const std::function<void(Json&)>& edit, EditorState editor = {}) {
    Json json = sampleJson();
    edit(json);
    EditorProject::decode(json.dump()).applyEditState(editor, package);
    return editor;
}

// Mode and crop fall back on each other. Without a mode, a crop flag of true selects manualCrop
// and otherwise fit. Without a crop flag, "Fill" implies cropping and the other cases do not. An
// unknown mode such as "Stretch" reads as fit. The erased region always comes back as the full
// frame (0, 0, 1, 1).
TEST(ProjectConversion, CanvasModeAndCropFallBackOnEachOther) {
    struct Case {
        std::optional<std::string> mode;
        std::optional<bool> cropEnabled;
        CanvasContentModeSetting expectedMode;
        bool expectedCrop;
    };
    for (const Case& c : {Case{std::nullopt, true, CanvasContentModeSetting::manualCrop, true},
                          Case{std::nullopt, std::nullopt, CanvasContentModeSetting::fit, false},
                          Case{"Fill", std::nullopt, CanvasContentModeSetting::fill, true},
                          Case{"Stretch", false, CanvasContentModeSetting::fit, false},
                          Case{"Fit", true, CanvasContentModeSetting::fit, true}}) {
        const EditorState s = applied([&](Json& j) {
            Json& e = j["editState"];
            e.erase("canvasContentMode");
            e.erase("canvasCropEnabled");
            e.erase("canvasCropRegion");
            if (c.mode) e["canvasContentMode"] = *c.mode;
            if (c.cropEnabled) e["canvasCropEnabled"] = *c.cropEnabled;
        });
        EXPECT_EQ(s.canvasContentMode, c.expectedMode) << c.mode.value_or("absent");
        EXPECT_EQ(s.canvasCropEnabled, c.expectedCrop) << c.mode.value_or("absent");
        EXPECT_EQ(s.canvasCropRegion, (VideoCropRegion{0, 0, 1, 1}));
    }
}

TEST(ProjectConversion, UnknownTextsAndAbsentKeysTakeTheirFallbacks) {
    const EditorState s = applied([](Json& j) {
        Json& e = j["editState"];
        // Every value set from here on is either unknown or spelled differently from what the
        // reader accepts, and every erased key is absent. The expectations below are the fallback
        // each one takes.
        e["cursorStyle"] = "Contrast Arrow";
        e["clickEffect"] = "Sparkle";
        e["backgroundType"] = "Video";
        e["deviceFrameType"] = "Pixel";
        for (const char* key : {"canvasAspectRatio", "deviceFrameColor", "includeCameraOverlay",
                                "includeOriginalAudioInExport", "backgroundSoundVolume", "backgroundSoundLoop"}) {
            e.erase(key);
        }
        e["backgroundSoundPreset"] = "Rain";
        // Text matching is exact: "Trim" is not recognised and reads as zoom, while "trim" in the
        // next segment reads as trim. "follow cursor" and "Bounce" are unknown too.
        e["segments"][0]["type"] = "Trim";
        e["segments"][0].erase("origin");
        e["segments"][0]["zoomMode"] = "follow cursor";
        e["segments"][0]["zoomKeyframes"][0]["easing"] = "Bounce";
        e["segments"][1]["type"] = "trim";
        // Annotation 4 loses every key listed, and its type and style texts are replaced with ones
        // the reader does not know.
        Json& a = e["annotations"][4];
        for (const char* key : {"placement", "animationStyle", "animationDuration", "privacyMaskStyle",
                                "privacyMaskColor", "privacyMaskOpacity", "privacyMaskCornerRadius",
                                "anchoredToRecording"}) {
            a.erase(key);
        }
        a["type"] = "sticker";
        a["brandingStyle"] = "Huge";
        a["cameraDisplayMode"] = "Corner";
        a["drawBoxStyle"] = "rounded";
        a["keystrokeMode"] = "custom";
    });
    EXPECT_EQ(s.cursorStyle, CursorStyle::bigArrow);
    EXPECT_EQ(s.clickEffect, ClickEffect::none);
    EXPECT_EQ(s.backgroundType, BackgroundType::image);
    EXPECT_EQ(s.deviceFrameType, DeviceFrameType::none);
    EXPECT_EQ(s.canvasAspectRatio, CaptureAspectRatio::original);
    EXPECT_EQ(s.deviceFrameColor, DeviceFrameColor::deepSpace);
    EXPECT_TRUE(s.includeCameraOverlay);
    EXPECT_TRUE(s.includeOriginalAudioInExport);
    // An unknown preset text ("Rain") reads as no preset rather than a default preset. Volume
    // falls back to 0.5 and looping to true.
    EXPECT_EQ(s.backgroundSoundPreset, std::nullopt);
    EXPECT_EQ(s.backgroundSoundVolume, 0.5);
    EXPECT_TRUE(s.backgroundSoundLoop);
    EXPECT_EQ(s.segments[0].type, SegmentType::zoom);
    EXPECT_EQ(s.segments[0].origin, SegmentOrigin::manual);
    EXPECT_EQ(s.segments[0].zoomMode, ZoomMode::fixed);
    EXPECT_EQ(s.segments[0].zoomKeyframes[0].easing, KeyframeEasing::easeInOut);
    EXPECT_EQ(s.segments[1].type, SegmentType::trim);

    const Annotation& a = s.annotations[4];
    // An unknown annotation type reads as text. The remaining checks are the fallbacks for each
    // erased or unknown annotation key.
    EXPECT_EQ(a.type, AnnotationType::text);
    EXPECT_EQ(a.placement, AnnotationPlacement::free);
    EXPECT_EQ(a.animationStyle, AnnotationAnimationStyle::pop);
    EXPECT_EQ(a.animationDuration, 0.28);
    EXPECT_EQ(a.privacyMaskStyle, PrivacyMaskStyle::soft);
    EXPECT_EQ(a.privacyMaskColor, QColor(Qt::black));
    EXPECT_EQ(a.privacyMaskOpacity, 0.88);
    EXPECT_EQ(a.privacyMaskCornerRadius, 8);
    EXPECT_FALSE(a.anchoredToRecording) << "a mask saved before lies on the canvas";
    EXPECT_EQ(a.brandingStyle, BrandingWatermarkStyle::badge);
    EXPECT_EQ(a.cameraDisplayMode, CameraDisplayMode::halfRight);
    EXPECT_EQ(a.drawBoxStyle, DrawBoxStyle::rectangle);
    EXPECT_EQ(a.keystrokeMode, KeystrokeMode::automatic);
}

// Only a mask on the recording writes the key, so older projects read as
// they were written and new ones keep their masks on the recording.
TEST(ProjectConversion, AMaskOnTheRecordingSaysSo) {
    // Only the first annotation is anchored to the recording. The written document must hold the
    // key for it and omit the key entirely for the second, and reading it back must restore both.
    EditorState editor = testing::fullEditorState();
    ASSERT_GE(editor.annotations.size(), 2u);
    editor.annotations[0].anchoredToRecording = true;
    editor.annotations[1].anchoredToRecording = false;
    const Json json = platform::parseJson(EditorProject::editStateFromEditor(
                                              QUuid::createUuid(), "Demo", QDateTime::currentDateTimeUtc(),
                                              QDateTime::currentDateTimeUtc(), "main.mp4", std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt, editor, {})
                                              .encode());
    EXPECT_EQ(json["editState"]["annotations"][0]["anchoredToRecording"], true);
    EXPECT_FALSE(json["editState"]["annotations"][1].contains("anchoredToRecording"));
    EditorState read;
    EditorProject::decode(json.dump()).applyEditState(read, package);
    EXPECT_TRUE(read.annotations[0].anchoredToRecording);
    EXPECT_FALSE(read.annotations[1].anchoredToRecording);
}

// The editor starts with a camera video and a custom image, so the test can see which ones the
// document replaces.
TEST(ProjectConversion, FilesResolveAgainstThePackage) {
    EditorState editor;
    editor.cameraVideoURL = "/recordings/take_camera.mp4";
    editor.customImage = testing::testPicture(4, 4, Qt::red);

    // Without a camera video of its own, a camera annotation takes the editor's.
    EditorState s = applied(
        [](Json& j) {
            j["customSoundFile"] = "assets/custom_sound.wav";
            j["customBackgroundImageFile"] = "assets/custom_background.png";
            j["editState"]["backgroundSoundPreset"] = "Focus";
            j["editState"]["annotations"][2]["overlayImageFile"] = "assets/overlay_2.png";
        },
        editor);
    // A custom sound file resolves to a path inside the package, and it overrides the preset,
    // which then reads as none.
    EXPECT_EQ(s.customBackgroundSoundURL, package / "assets/custom_sound.wav");
    EXPECT_EQ(s.customBackgroundSoundFile, QStringLiteral("assets/custom_sound.wav"));
    EXPECT_EQ(s.backgroundSoundPreset, std::nullopt);
    EXPECT_EQ(s.customImage->size(), QSize(4, 4));  // unreadable file: the image stays
    // The overlay's path resolves against the package, but the picture cannot be read there, so no
    // image is loaded.
    EXPECT_EQ(s.annotations[2].imagePath, package / "assets/overlay_2.png");
    EXPECT_FALSE(s.annotations[2].image);
    // Annotation 6 has no camera video of its own and takes the editor's. Annotation 0 gets none.
    EXPECT_EQ(s.annotations[6].cameraVideoURL, editor.cameraVideoURL);
    EXPECT_FALSE(s.annotations[0].cameraVideoURL);

    // With a cameraVideoFile in the document, the camera annotation uses the package copy instead
    // of the editor's. With no custom sound file, no sound URL is set and the sample's own preset
    // comes through.
    s = applied([](Json& j) { j["cameraVideoFile"] = "main_camera.mp4"; }, editor);
    EXPECT_EQ(s.annotations[6].cameraVideoURL, package / "main_camera.mp4");
    EXPECT_FALSE(s.customBackgroundSoundURL);
    EXPECT_EQ(s.backgroundSoundPreset, BackgroundSoundPreset::calm);
}

// Two loads of the same document must give different ids to segments, their keyframes, timeline
// clips, markers, annotations and camera keyframes. No id comes back null.
TEST(ProjectConversion, EveryLoadMakesNewIdentities) {
    const EditorState original = testing::fullEditorState();
    const EditorState a = applied([](Json&) {});
    const EditorState b = applied([](Json&) {});
    ASSERT_EQ(a.segments.size(), original.segments.size());
    EXPECT_NE(a.segments[0].id, b.segments[0].id);
    EXPECT_NE(a.segments[0].zoomKeyframes[0].id, b.segments[0].zoomKeyframes[0].id);
    EXPECT_NE(a.timelineClips[0].id, b.timelineClips[0].id);
    EXPECT_NE(a.markers[0].id, b.markers[0].id);
    EXPECT_NE(a.annotations[6].id, b.annotations[6].id);
    EXPECT_NE(a.annotations[6].cameraKeyframes[0].id, b.annotations[6].cameraKeyframes[0].id);
    EXPECT_FALSE(a.annotations[0].id.isNull());
}

}  // namespace
}  // namespace kestrova
