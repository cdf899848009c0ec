/*
 * Tests the camera panel's glyph geometry and painting, then the camera settings panel driven
 * through an EditorViewModel. The glyph tests call free functions on fixed rectangles and check
 * sample pixels of painted images. The panel tests use a fixture that builds the model, then a
 * CameraSettingsView bound to it. Each test sets annotations or the selection on the model and
 * checks the panel's labels and tiles. Clicks on the panel go through `f.expectStep`, which checks
 * that exactly one undo step of the given name is recorded.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/camera_glyphs.h"
#include "editor/panels/camera_layout_glyph_rect.h"
#include "editor/panels/camera_settings_view.h"
#include "editor/inspectors/choice_tiles.h"
#include "platform/motion/animation_transaction.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>


namespace kestrova {
namespace {

using testing::annotation;

// Compares each component within 1e-9 rather than exactly, because values such as 0.68 × 170 are
// not exact in floating point.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CameraGlyphTest, LayoutRectanglesOnTheMiniatureScreen) {
    const QRectF screen(0, 0, 170, 100);
    // On a 170 × 100 screen the expected rectangles scale with it: 115.6 is 0.68 of 170, 58 is
    // 0.58 of 100, and the picture-in-picture box is a 42.5 square.
    expectRect(cameraLayoutGlyphRect(CameraDisplayMode::pip, screen), {115.6, 58, 42.5, 42.5});
    expectRect(cameraLayoutGlyphRect(CameraDisplayMode::fullScreen, screen), {30.6, 12, 108.8, 76});
    expectRect(cameraLayoutGlyphRect(CameraDisplayMode::halfLeft, screen), {13.6, 55, 57.8, 34});
    expectRect(cameraLayoutGlyphRect(CameraDisplayMode::halfRight, screen), {98.6, 55, 57.8, 34});
    // A zero-size screen collapses every mode to its origin (5, 7), so no mode may add a fixed
    // offset or size of its own.
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) {
        expectRect(cameraLayoutGlyphRect(mode, QRectF(5, 7, 0, 0)), {5, 7, 0, 0});
    }
    // The screen keeps a 170:100 shape centred in the offered box. For 34 × 34 the height is 34 ×
    // 100 / 170 = 20, centred at y (34 − 20) / 2 = 7. For 100 × 34 the width is 34 × 1.7 = 57.8,
    // centred at x (100 − 57.8) / 2 = 21.1.
    expectRect(cameraLayoutGlyphScreen(QRectF(0, 0, 34, 34)), {0, 7, 34, 20});
    expectRect(cameraLayoutGlyphScreen(QRectF(0, 0, 100, 34)), {21.1, 0, 57.8, 34});
}

TEST(CameraGlyphTest, TheLayoutGlyphDrawsTheScreenAndTheCamera) {
    // 170 x 100 offered: the screen fills it; drawn on white.
    QImage image(170, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintCameraLayoutGlyph(painter, QRectF(0, 0, 170, 100), CameraDisplayMode::halfLeft);
    }
    // (120, 30) lies outside the halfLeft camera box, which spans x 13.6 to 71.4 and y 55 to 89,
    // so it shows the screen alone.
    const QColor screen = image.pixelColor(120, 30);
    const QColor camera = image.pixelColor(42, 72);  // inside (13.6, 55) 57.8 x 34
    const QColor beside = image.pixelColor(10, 72);
    EXPECT_NE(screen, QColor(Qt::white)) << "the screen's faint fill";
    EXPECT_EQ(beside, screen) << "left of the camera box lies the screen";
    EXPECT_NE(camera, screen) << "the camera in the accent colour";
    // Saved to the test output directory so the drawing can be looked at by eye.
    image.save(QString::fromStdString((testing::testOutputDirectory() / "camera_layout_glyph.png").string()));

    // The borderless style has no outline: its circle's edge pixel is the
    // fill; the framed ones are outlined.
    QImage borderless(28, 26, QImage::Format_ARGB32_Premultiplied);
    QImage framed(28, 26, QImage::Format_ARGB32_Premultiplied);
    // Pointers let one loop fill and paint both images; each iteration's painter is destroyed at
    // the loop's end, before the pixels are compared below.
    for (auto [picture, look] : {std::pair{&borderless, CameraTemplate::frameless}, std::pair{&framed, CameraTemplate::circle}}) {
        picture->fill(Qt::white);
        QPainter painter(picture);
        paintCameraTemplateGlyph(painter, QRectF(0, 0, 28, 26), look);
    }
    // (14, 2) sits near the circle's top edge and (14, 13) near its centre.
    EXPECT_EQ(borderless.pixelColor(14, 2), borderless.pixelColor(14, 13)) << "one fill to the edge";
    EXPECT_NE(framed.pixelColor(14, 1), framed.pixelColor(14, 13)) << "a 3-point outline";

    // The framed shapes' shadow is blurred by 3, not a sharp copy 2 down: it
    // spreads beside the shape (a copy moved straight down would leave the
    // side white) and fades out below it.
    QImage rounded(60, 60, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::white);
    {
        QPainter painter(&rounded);
        paintCameraTemplateGlyph(painter, QRectF(0, 0, 60, 60), CameraTemplate::rounded);
    }
    // The 34 x 26 shape spans x 13...47 and y 17...43, its outline 1.5 beyond.
    EXPECT_LT(qGray(rounded.pixel(10, 30)), 252) << "shadow beside the shape";
    EXPECT_EQ(qGray(rounded.pixel(3, 30)), 255) << "and only near it";
    // Rows 46, 47 and 49 lie 3, 4 and 6 below the shape's bottom at 43, so rising grey values show
    // the shadow fading.
    const int below1 = qGray(rounded.pixel(30, 46)), below2 = qGray(rounded.pixel(30, 47)),
              below4 = qGray(rounded.pixel(30, 49));
    EXPECT_LT(below1, below2);
    EXPECT_LT(below2, 253) << "still shaded past the sharp copy's edge";
    EXPECT_LE(below2, below4);
    rounded.save(QString::fromStdString((testing::testOutputDirectory() / "camera_template_glyph.png").string()));
}

// Fixture with a 10-second duration and the panel shown, so tiles have sizes and accept mouse
// clicks.
struct CameraPanelTest : ::testing::Test {
    CameraPanelTest() {
        model.setDuration(10);
        panel.resize(340, 420);
        panel.show();
    }

    // Builds a camera annotation with border and shadow set to 0 by default. Every overlay shares
    // one video path, so the panel's source name is that file's name.
    Annotation camera(double border = 0, double shadow = 0) {
        Annotation a = annotation(AnnotationType::camera, 1, 3);
        a.cameraBorderWidth = border;
        a.cameraShadowOpacity = shadow;
        a.cameraVideoURL = std::filesystem::path("/recordings/take_camera.mp4");
        return a;
    }

    // Declaration order matters: the fixture is built first, then the model reference into it,
    // then the panel that takes that model.
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    CameraSettingsView panel{model};
};

TEST_F(CameraPanelTest, WithoutAnySourceOrOverlay) {
    EXPECT_EQ(panel.title()->text(), "No camera source");
    EXPECT_EQ(panel.sourceName()->text(), "Camera video unavailable");
    EXPECT_FALSE(panel.addButton()->isEnabled());
    EXPECT_FALSE(panel.editButton()->isEnabled());
    EXPECT_EQ(panel.countBadge()->text(), "0");
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) {
        EXPECT_FALSE(panel.layoutTile(mode)->isEnabled());
        EXPECT_FALSE(panel.layoutTile(mode)->isChecked());
    }
    EXPECT_TRUE(panel.styleTile(CameraTemplate::frameless)->isChecked()) << "no target counts as borderless";
    testing::saveScreenshot(&panel, "camera_panel_no_source");
}

TEST_F(CameraPanelTest, TheFirstOverlayIsTheTargetWhenNoneIsSelected) {
    Annotation text = annotation(AnnotationType::text, 0, 2);
    // The text annotation is selected but is not a camera, so the target falls to the first camera
    // overlay, which sits at model index 1.
    const std::vector<Annotation> overlays{camera(), camera(), camera()};
    model.setAnnotations({text, overlays[0], overlays[1], overlays[2]});
    model.setSelectedAnnotationID(text.id);
    EXPECT_EQ(panel.title()->text(), "Camera overlay on");
    EXPECT_EQ(panel.sourceName()->text(), "take_camera.mp4");
    EXPECT_EQ(panel.countBadge()->text(), "3");
    EXPECT_TRUE(panel.layoutTile(CameraDisplayMode::pip)->isChecked());
    QStringList names;
    for (const CameraDisplayMode mode : enumCases<CameraDisplayMode>()) names << panel.layoutTile(mode)->text();
    EXPECT_EQ(names, (QStringList{"Free", "Left Corner", "Center", "Right Corner"}));

    // The change is an animated one: the canvas glides the camera along a
    // 0.2 s ease-in-out.
    std::optional<platform::MotionCurve> animation;
    // Records the animation curve active while the model reports its change; it is disconnected
    // after the click so the lambda never outlives `animation`.
    const auto watch = QObject::connect(&model, &EditorViewModel::changed,
                                        [&animation] {
                                            if (const auto curve = platform::currentAnimation()) animation = curve;
                                        });
    f.expectStep("Edit Annotation",
                 [&] { QTest::mouseClick(panel.layoutTile(CameraDisplayMode::halfRight), Qt::LeftButton); });
    QObject::disconnect(watch);
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->duration(), 0.2);
    // At 0.05 s, a quarter of the way through, progress is about 0.129, below the linear 0.25, so
    // the motion starts slowly.
    EXPECT_NEAR(animation->progress(0.05), 0.129, 0.002);
    EXPECT_EQ(model.annotations()[1].cameraDisplayMode, CameraDisplayMode::halfRight) << "the first camera overlay";
    EXPECT_EQ(model.annotations()[2].cameraDisplayMode, CameraDisplayMode::pip);
    EXPECT_EQ(model.annotations()[3].cameraDisplayMode, CameraDisplayMode::pip);
    EXPECT_TRUE(panel.layoutTile(CameraDisplayMode::halfRight)->isChecked());

    // A selected camera overlay is the target.
    model.setSelectedAnnotationID(overlays[2].id);
    // Moves the fixture's clock on by a second before the next step.
    f.now += 1;
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.styleTile(CameraTemplate::circle), Qt::LeftButton); });
    // The circle style needs a border, so a border width of 0 becomes 4 and the shadow becomes
    // 0.3. Only the selected overlay, at index 3, changes.
    EXPECT_EQ(model.annotations()[3].cameraBorderWidth, 4) << "a border of 0 is raised to 4";
    EXPECT_EQ(model.annotations()[3].cameraShadowOpacity, 0.3);
    EXPECT_EQ(model.annotations()[1].cameraBorderWidth, 0);
    EXPECT_TRUE(panel.styleTile(CameraTemplate::circle)->isChecked());
    testing::saveScreenshot(&panel, "camera_panel_three_overlays");

    // The edit button selects the target overlay. That overlay is already selected here, so the
    // selection stays on it.
    QTest::mouseClick(panel.editButton(), Qt::LeftButton);
    EXPECT_EQ(model.selectedAnnotationID(), overlays[2].id);
}

// Each click on the overlay switch toggles includeCameraOverlay as its own "Camera Overlay" step;
// the annotations themselves are left as they are.
TEST_F(CameraPanelTest, EachFlipOfTheSwitchIsAStep) {
    model.setAnnotations({camera()});
    f.expectStep("Camera Overlay", [&] { panel.overlaySwitch()->click(); });
    EXPECT_FALSE(model.includeCameraOverlay());
    EXPECT_EQ(panel.title()->text(), "Camera overlay hidden");
    EXPECT_EQ(panel.countBadge()->text(), "1") << "no overlay changes";
    f.expectStep("Camera Overlay", [&] { panel.overlaySwitch()->click(); });
    EXPECT_TRUE(model.includeCameraOverlay());
}

// The model has no camera video of its own, so the added overlay takes its path from the target
// overlay. The new overlay becomes the selection and starts in picture-in-picture mode.
TEST_F(CameraPanelTest, AnAddedOverlayPlaysTheTargetsVideoWhenTheEditorHasNone) {
    model.setAnnotations({camera()});
    ASSERT_FALSE(model.cameraVideoURL());
    f.expectStep("Add Annotation", [&] { QTest::mouseClick(panel.addButton(), Qt::LeftButton); });
    ASSERT_EQ(model.annotations().size(), 2u);
    const Annotation& added = model.annotations()[1];
    EXPECT_EQ(added.type, AnnotationType::camera);
    EXPECT_EQ(added.cameraVideoURL, std::filesystem::path("/recordings/take_camera.mp4"));
    EXPECT_EQ(model.selectedAnnotationID(), added.id);
    EXPECT_EQ(added.cameraDisplayMode, CameraDisplayMode::pip);
}

}  // namespace
}  // namespace kestrova
