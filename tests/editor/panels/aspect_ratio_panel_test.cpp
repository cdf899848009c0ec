/*
 * Drives AspectRatioSettingsView over a model on a 1920 x 1080 video: ratio tiles and content mode
 * buttons push one undo step per click, and the crop row shows only in manual crop and follows
 * undo. Fill and manual crop start from a centred crop, fit shows the full frame, and the adjust
 * button opens the shared crop window without a step. The glyph tests check the size arithmetic of
 * AspectGlyphPlacement and aspectScaledRect and sample pixels of the painted content mode
 * pictograms.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/aspect_ratio_glyphs.h"
#include "editor/panels/aspect_ratio_settings_view.h"
#include "editor/panels/content_mode_option_button.h"
#include "editor/panels/crop_adjust_window.h"
#include "editor/panels/crop_adjust_window_manager.h"
#include "editor/inspectors/choice_tiles.h"
#include "rendering/aspect_scaled_rect.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct AspectRatioPanelTest : ::testing::Test {
    // Members are built before this body, so the panel already exists when the video size is set.
    AspectRatioPanelTest() {
        model.setVideoSize({1920, 1080});
        panel.resize(340, 520);
        panel.show();
    }

    // A real left click on the mode's button, so the button's own handler pushes the step.
    void clickMode(CanvasContentModeSetting mode) { QTest::mouseClick(panel.modeButton(mode), Qt::LeftButton); }

    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    AspectRatioSettingsView panel{model};
};

TEST_F(AspectRatioPanelTest, RatioTilesSetTheCanvasWithAStepPerClick) {
    QStringList labels;
    for (const CaptureAspectRatio ratio : enumCases<CaptureAspectRatio>()) labels << panel.ratioTile(ratio)->text();
    // Tiles follow the enum's case order.
    EXPECT_EQ(labels, (QStringList{"Original", "16:9", "9:16", "4:3", "1:1", "21:9"}));
    EXPECT_TRUE(panel.ratioTile(CaptureAspectRatio::original)->isChecked());

    f.expectStep("Aspect Ratio", [&] { QTest::mouseClick(panel.ratioTile(CaptureAspectRatio::ratio1x1), Qt::LeftButton); });
    EXPECT_TRUE(panel.ratioTile(CaptureAspectRatio::ratio1x1)->isChecked());
    EXPECT_FALSE(panel.ratioTile(CaptureAspectRatio::original)->isChecked());
    const int steps = f.stack.count();
    QTest::mouseClick(panel.ratioTile(CaptureAspectRatio::ratio1x1), Qt::LeftButton);
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen tile again is a step too";
    EXPECT_EQ(f.stack.undoText(), "Aspect Ratio");
}

TEST_F(AspectRatioPanelTest, ContentModesPlaceTheRecording) {
    QTest::mouseClick(panel.ratioTile(CaptureAspectRatio::ratio1x1), Qt::LeftButton);
    EXPECT_FALSE(panel.cropRow()->isVisible()) << "the crop row belongs to manual crop";

    f.expectStep("Content Mode", [&] { clickMode(CanvasContentModeSetting::fill); });
    EXPECT_TRUE(model.canvasCropEnabled());
    // Traced: a 1920 x 1080 frame in a 1:1 canvas keeps 1080 / 1920 = 0.5625 of the width, centred
    // at (1 − 0.5625) / 2 = 0.21875, and the full height.
    EXPECT_EQ(model.canvasCropRegion(), (VideoCropRegion{0.21875, 0, 0.5625, 1})) << "the centred crop";
    EXPECT_TRUE(panel.modeButton(CanvasContentModeSetting::fill)->isChosen());

    f.expectStep("Content Mode", [&] { clickMode(CanvasContentModeSetting::fit); });
    EXPECT_FALSE(model.canvasCropEnabled());
    EXPECT_EQ(model.canvasCropRegion(), VideoCropRegion()) << "the full frame";

    f.expectStep("Content Mode", [&] { clickMode(CanvasContentModeSetting::manualCrop); });
    EXPECT_EQ(model.canvasCropRegion(), (VideoCropRegion{0.21875, 0, 0.5625, 1})) << "manual crop starts centred";
    EXPECT_TRUE(panel.cropRow()->isVisible());
    EXPECT_EQ(panel.adjustCropButton()->text(), "Adjust Crop\u2026");
    EXPECT_EQ(panel.preview()->inputs().mode, CanvasContentModeSetting::manualCrop);
    EXPECT_EQ(aspectRatioPreviewText(CaptureAspectRatio::ratio16x9, CanvasContentModeSetting::manualCrop),
              "16:9 \u2022 Manual");
    testing::saveScreenshot(&panel, "aspect_ratio_panel_manual");

    // Reset returns the region to the full frame under a Crop step but keeps crop on.
    f.expectStep("Crop", [&] { QTest::mouseClick(panel.resetButton(), Qt::LeftButton); });
    EXPECT_EQ(model.canvasCropRegion(), VideoCropRegion());
    EXPECT_TRUE(model.canvasCropEnabled());

    const int steps = f.stack.count();
    QTest::mouseClick(panel.adjustCropButton(), Qt::LeftButton);
    ASSERT_NE(CropAdjustWindowManager::shared().window(), nullptr);
    EXPECT_EQ(&CropAdjustWindowManager::shared().window()->model(), &model);
    EXPECT_EQ(f.stack.count(), steps) << "opening the crop window is no step";
    // Deleted so the window tied to this model does not carry into later tests.
    delete CropAdjustWindowManager::shared().window();

    f.stack.undo();  // the reset
    f.stack.undo();  // to fit
    EXPECT_FALSE(panel.cropRow()->isVisible()) << "the row follows undo";
}

TEST(AspectRatioGlyphTest, PlacementsScaleTheVisiblePart) {
    // Fit scales 1920 x 1080 into 100 x 100 by the width, giving 100 by 100 × 1080 / 1920 = 56.25;
    // fill scales by the height instead, giving 100 × 1920 / 1080 ≈ 177.78 by 100.
    const QRectF fit = aspectScaledRect({1920, 1080}, {100, 100}, false);
    EXPECT_DOUBLE_EQ(fit.width(), 100);
    EXPECT_DOUBLE_EQ(fit.height(), 56.25);
    const QRectF fill = aspectScaledRect({1920, 1080}, {100, 100}, true);
    EXPECT_NEAR(fill.width(), 177.78, 0.005);
    EXPECT_DOUBLE_EQ(fill.height(), 100);

    struct Case {
        const char* what;
        QSizeF video;
        CaptureAspectRatio ratio;
        CanvasContentModeSetting mode;
        VideoCropRegion crop;
        QSizeF canvas, block;
    };
    const QSizeF box(100, 100);
    // For the unknown size, a 0 x 0 video under the original ratio is taken as 16:9, so canvas and
    // block are both 100 x 56.25. For manual crop, the 0.05 crop width rises to 0.1, so a 1000 x
    // 1000 video shows a 100 x 500 crop, a 1:5 shape that fits the 100 x 100 canvas as 20 x 100.
    for (const Case& c : {
             Case{"fit shows the whole source", {1920, 1080}, CaptureAspectRatio::ratio1x1,
                  CanvasContentModeSetting::fit, {}, {100, 100}, {100, 56.25}},
             Case{"fill covers the canvas", {1920, 1080}, CaptureAspectRatio::ratio1x1, CanvasContentModeSetting::fill,
                  {}, {100, 100}, {100, 100}},
             Case{"an unknown size is 16:9", {0, 0}, CaptureAspectRatio::original, CanvasContentModeSetting::fit, {},
                  {100, 56.25}, {100, 56.25}},
             Case{"manual crop shows the crop's shape, sides at least 0.1", {1000, 1000}, CaptureAspectRatio::ratio1x1,
                  CanvasContentModeSetting::manualCrop, {0.3, 0.3, 0.05, 0.5}, {100, 100}, {20, 100}},
         }) {
        SCOPED_TRACE(c.what);
        // Compares the sizes of canvas and video block only, not their positions.
        const AspectGlyphPlacement placed = AspectGlyphPlacement::of(c.video, c.ratio, c.mode, c.crop, box);
        EXPECT_NEAR(placed.canvas.width(), c.canvas.width(), 1e-9);
        EXPECT_NEAR(placed.canvas.height(), c.canvas.height(), 1e-9);
        EXPECT_NEAR(placed.video.width(), c.block.width(), 1e-9);
        EXPECT_NEAR(placed.video.height(), c.block.height(), 1e-9);
    }
}

TEST(AspectRatioGlyphTest, ContentModePictogramsHaveTheirBlockSizes) {
    // Drawn on white: the fit block is 30 wide, the manual crop's 34, the
    // base 38 (at 14 % black), all centred in 44 x 34.
    struct Case {
        CanvasContentModeSetting mode;
        int blockHalfWidth;
    };
    // Half widths 15 and 17 are the 30 and 34 point blocks; the base is 38 wide, running from 3 to
    // 41 in the 44-point image.
    for (const Case& c : {Case{CanvasContentModeSetting::fit, 15}, Case{CanvasContentModeSetting::manualCrop, 17}}) {
        QImage image(44, 34, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintContentModeGlyph(painter, QRectF(0, 0, 44, 34), c.mode);
        }
        // Samples along the middle row, y 17: one pixel inside the block edge, one pixel outside
        // it on the base, and x 1 beyond the base. For fit, that is x 8 and x 6.
        const QColor inside = image.pixelColor(22 - c.blockHalfWidth + 1, 17);
        const QColor base = image.pixelColor(22 - c.blockHalfWidth - 1, 17);
        const QColor outside = image.pixelColor(1, 17);
        EXPECT_EQ(outside, QColor(Qt::white)) << "nothing beyond the 38-point base";
        // 14 % black over white leaves red at about 219.
        EXPECT_NEAR(base.red(), 255 * 0.86, 2) << "the base's 14 % black";
        EXPECT_NE(inside, base) << "the accent block starts at its edge";
        image.save(QString::fromStdString(
            (testing::testOutputDirectory() / ("content_mode_glyph_" + enumText(c.mode).toStdString() + ".png")).string()));
    }
}

}  // namespace
}  // namespace kestrova
