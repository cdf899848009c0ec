/*
 * Tests for the default annotations the editor view model creates. They cover the default time
 * span around the playhead, the per-kind starting look, the sizes of camera overlays, and palette
 * presets. Each test builds its own view model with a chosen duration and playhead and inspects
 * the annotations returned by the `make…` factories. Nothing is added to the model here. One test
 * clears the shared app state's last camera recording first, because camera annotations consult
 * it.
 */
#include "editor/model/editor_test_support.h"
#include "project/named_colors.h"
#include "records/app_state.h"

#include <QTemporaryDir>

#include <fstream>
#include <set>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(EditorAnnotationDefaultsTest, DefaultSpanIsATenthOfTheRecordingInsideIt) {
    struct Case {
        double duration, time, start, end;
    };
    // The span is a tenth of the duration held between 0.1 s and 3 s, centred on the time and
    // shifted to stay inside the recording. Worked examples: at 60 s the tenth is 6, capped to 3,
    // so 28.5–31.5 around 30. Near the start, 0.5 − 1.5 would go negative, so the span shifts to
    // 0–3. For 0.5 s the tenth is 0.05, raised to 0.1, giving 0.2–0.3. With nothing loaded the
    // span is empty.
    const Case cases[] = {
        {0, 5, 0, 0},            // nothing loaded
        {60, 30, 28.5, 31.5},    // 3 s at most
        {60, 0.5, 0, 3},         // from the start
        {60, 59.9, 57, 60},      // kept whole at the end
        {0.5, 0.25, 0.2, 0.3},   // at least 0.1 s
        {10, 5, 4.5, 5.5},       // a tenth
        {120, 60, 58.5, 61.5},
    };
    // A fresh model per case, so no duration or state carries over between cases.
    for (const Case& c : cases) {
        EditorViewModel m;
        m.setDuration(c.duration);
        const TimeRange span = m.defaultAnnotationTimeRange(c.time);
        EXPECT_NEAR(span.start, c.start, 1e-9) << c.duration << " at " << c.time;
        EXPECT_NEAR(span.end, c.end, 1e-9) << c.duration << " at " << c.time;
    }
}

TEST(EditorAnnotationDefaultsTest, NewAnnotationsStartAtThePlayheadNearTheCentre) {
    EditorViewModel m;
    m.setDuration(60);
    // The 4 s span starting at 58 would run past 60, so the end is cut to the recording's end
    // while the start stays at the playhead.
    m.setCurrentTime(58);
    const Annotation nearEnd = m.makeAnnotation(AnnotationType::text);
    EXPECT_EQ(nearEnd.startTime, 58);
    EXPECT_EQ(nearEnd.endTime, 60);
    m.setCurrentTime(10);
    std::set<double> offsets;
    // Eight samples make it very unlikely that every random offset comes out equal.
    for (int i = 0; i < 8; ++i) {
        const Annotation a = m.makeAnnotation(AnnotationType::text);
        EXPECT_EQ(a.startTime, 10);
        EXPECT_EQ(a.endTime, 14);
        EXPECT_GE(a.position.x(), 0.45);
        EXPECT_LE(a.position.x(), 0.55);
        EXPECT_EQ(a.position.x(), a.position.y()) << "on the diagonal";
        offsets.insert(a.position.x());
    }
    EXPECT_GT(offsets.size(), 1u) << "a random offset for each";

    const Annotation arrow = m.makeAnnotation(AnnotationType::arrow);
    // `j` is the random offset from centre, recovered from the position; the default arrow points
    // are expected to shift by the same amount.
    const double j = arrow.position.x() - 0.5;
    EXPECT_NEAR(arrow.arrowStart.x(), 0.4 + j, 1e-12) << "the arrow moves with the same offset";
    EXPECT_NEAR(arrow.arrowEnd.y(), 0.5 + j, 1e-12);
}

TEST(EditorAnnotationDefaultsTest, EachKindStartsWithItsOwnLook) {
    EditorViewModel m;
    m.setDuration(60);
    const Annotation text = m.makeAnnotation(AnnotationType::text);
    EXPECT_EQ(text.text, QStringLiteral("Highlight"));
    EXPECT_EQ(text.placement, AnnotationPlacement::center);
    EXPECT_EQ(text.textColor, QColor(Qt::black));
    // The yellow background is 85 % opaque; the 0.002 tolerance allows for the colour channel's
    // 8-bit alpha.
    EXPECT_NEAR(text.backgroundColor.alphaF(), 0.85, 0.002);
    EXPECT_EQ(text.backgroundColor.rgb(), named_colors::yellow().rgb());
    EXPECT_EQ(text.fontSize, 32);

    const Annotation arrow = m.makeAnnotation(AnnotationType::arrow);
    EXPECT_EQ(arrow.arrowWidth, 5);
    EXPECT_EQ(arrow.animationStyle, AnnotationAnimationStyle::fade);
    EXPECT_EQ(arrow.animationDuration, 0.65);
    EXPECT_EQ(arrow.text, QStringLiteral("1"));

    const Annotation overlay = m.makeAnnotation(AnnotationType::overlay);
    EXPECT_EQ(overlay.text, QStringLiteral("Double click to edit"));
    EXPECT_EQ(overlay.placement, AnnotationPlacement::free);
    EXPECT_EQ(overlay.overlaySize, QSizeF(100, 100));
    EXPECT_EQ(overlay.keys, (std::vector<QString>{QStringLiteral("⌘"), QStringLiteral("C")}));
    EXPECT_EQ(overlay.backgroundColor, QColor::fromRgbF(0, 0, 0, 0.7f));

    const Annotation box = m.makeAnnotation(AnnotationType::drawBox);
    EXPECT_EQ(box.animationStyle, AnnotationAnimationStyle::none);
    EXPECT_EQ(box.drawAnimationDuration, 0.45);
    EXPECT_EQ(box.drawBoxSize, QSizeF(150, 80));

    const Annotation mask = m.makeAnnotation(AnnotationType::privacyMask);
    EXPECT_EQ(mask.overlaySize, QSizeF(280, 96));
    EXPECT_EQ(mask.privacyMaskCornerRadius, 12);

    const Annotation keys = m.makeAnnotation(AnnotationType::keystroke);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(keys.keyStyle, 2);
    EXPECT_EQ(keys.placement, AnnotationPlacement::bottomCenter);

    const Annotation spotlight = m.makeAnnotation(AnnotationType::spotlight);
    EXPECT_EQ(spotlight.spotlightRadius, 140);
    EXPECT_EQ(spotlight.spotlightDimming, 0.55);
    EXPECT_EQ(spotlight.animationStyle, AnnotationAnimationStyle::fade);

    const Annotation shortcut = m.makeKeystrokeAnnotation(1, 2, {QStringLiteral("⌘"), QStringLiteral("S")});
    EXPECT_EQ(shortcut.position, QPointF(0.5, 0.84));
    EXPECT_EQ(shortcut.keySize, 56);
    EXPECT_EQ(shortcut.keyStyle, 0);
    EXPECT_EQ(shortcut.startTime, 1);
    EXPECT_EQ(shortcut.keys.back(), QStringLiteral("S"));
}

TEST(EditorAnnotationDefaultsTest, CameraOverlaysFitTheRecordingsShapeAndItsCameraVideo) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    // Clears any remembered camera recording in the shared app state, so the camera URL can come
    // only from the main video's folder.
    AppState::shared().setLastCameraRecordingURL(std::nullopt);
    EditorViewModel m;
    m.setDuration(60);
    m.setCurrentTime(30);
    struct Case {
        QSizeF video;
        QSizeF overlay;
    };
    // A portrait video gets the smaller 180×135 overlay; landscape and an unknown (empty) size
    // both get 220×165.
    for (const Case& c : {Case{QSizeF(1080, 1920), QSizeF(180, 135)}, Case{QSizeF(1920, 1080), QSizeF(220, 165)},
                          Case{QSizeF(), QSizeF(220, 165)}}) {
        m.setVideoSize(c.video);
        EXPECT_EQ(m.makeCameraAnnotation(0, 1).overlaySize, c.overlay) << c.video.width();
    }

    // With a main video set but no camera file beside it, the camera URL stays empty and the log
    // line reports it as nil.
    m.setMainVideoURL(folder / "Take.mp4");
    ::testing::internal::CaptureStdout();
    const Annotation without = m.makeAnnotation(AnnotationType::camera);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Camera annotation created - cameraURL: nil, mainVideoURL: " + (folder / "Take.mp4").string() + "\n");
    EXPECT_FALSE(without.cameraVideoURL);
    // Unlike text annotations, a camera annotation takes the default span: 28.5–31.5 around the 30
    // s playhead.
    EXPECT_EQ(without.startTime, 28.5) << "the default span";
    EXPECT_EQ(without.endTime, 31.5);
    EXPECT_EQ(without.position, QPointF(0.82, 0.82));
    EXPECT_EQ(without.cameraDisplayMode, CameraDisplayMode::pip);
    EXPECT_EQ(without.cameraScale, 1.2);
    EXPECT_EQ(without.cameraShadowOpacity, 0);

    // A file named after the main video with "_camera" appended, in the same folder, is picked up
    // as the camera video.
    std::ofstream(folder / "Take_camera.mp4") << "camera";
    EXPECT_EQ(m.makeAnnotation(AnnotationType::camera).cameraVideoURL, folder / "Take_camera.mp4");
}

TEST(EditorAnnotationDefaultsTest, PalettePresets) {
    EditorViewModel m;
    m.setDuration(60);
    m.setCurrentTime(20);
    const Annotation step = m.makePresetAnnotation(AnnotationPreset::step);
    EXPECT_EQ(step.type, AnnotationType::text);
    EXPECT_EQ(step.textStyle, TextAnnotationStyle::step);
    EXPECT_EQ(step.fontSize, 30);
    EXPECT_EQ(step.backgroundColor, QColor::fromRgbF(0.12f, 0.42f, 1.0f));
    EXPECT_EQ(step.startTime, 20) << "at the playhead";

    const Annotation focus = m.makePresetAnnotation(AnnotationPreset::focusBox);
    EXPECT_EQ(focus.type, AnnotationType::drawBox);
    EXPECT_EQ(focus.drawBoxStyle, DrawBoxStyle::roundedRect);
    EXPECT_EQ(focus.drawBoxSize, QSizeF(260, 140));

    const Annotation privacy = m.makePresetAnnotation(AnnotationPreset::privacyMask);
    EXPECT_EQ(privacy.overlaySize, QSizeF(320, 110));
    EXPECT_EQ(privacy.privacyMaskCornerRadius, 14);
    EXPECT_EQ(m.makePresetAnnotation(AnnotationPreset::spotlight).spotlightRadius, 170);
    EXPECT_EQ(m.makePresetAnnotation(AnnotationPreset::shortcut).keySize, 58);
    EXPECT_EQ(m.makePresetAnnotation(AnnotationPreset::tip).placement, AnnotationPlacement::topCenter);
    EXPECT_EQ(m.makePresetAnnotation(AnnotationPreset::arrow).arrowColor, m.makeAnnotation(AnnotationType::arrow).arrowColor);

    const Annotation branding = m.makePresetAnnotation(AnnotationPreset::branding);
    EXPECT_EQ(branding.text, QStringLiteral("Kestrova"));
    EXPECT_EQ(branding.textStyle, TextAnnotationStyle::branding);
    // Branding spans the whole recording instead of starting at the playhead.
    EXPECT_EQ(branding.startTime, 0) << "over the whole recording";
    EXPECT_EQ(branding.endTime, 60);
    // With no duration, the branding preset still gets a 0.01 s end, so its span is not empty.
    m.setDuration(0);
    EXPECT_EQ(m.makePresetAnnotation(AnnotationPreset::branding).endTime, 0.01);
}

}  // namespace
}  // namespace kestrova
