/*
 * Exercises the cursor panel over a model with an undo stack. It checks the style and click-effect
 * tiles, that each click registers a step named for its setting, and how the ring colour follows
 * the chosen effect until the user picks a colour. A second test gives the model mouse data from
 * an iOS device and checks that the panel offers tap effects only and hides the cursor styles.
 */
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/cursor_panel.h"
#include "editor/inspectors/double_slider.h"
#include "editor/model/editor_test_support.h"

#include <QColorDialog>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace kestrova {
namespace {

// The fixture is declared before the panel, so the model exists before the panel is built over it.
struct CursorPanelTest : ::testing::Test {
    CursorPanelTest() {
        panel.resize(320, 520);
        panel.show();
    }
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    CursorPanel panel{model};
};

TEST_F(CursorPanelTest, StylesAndEffectsWriteTheirOwnSteps) {
    ChoiceTiles* styles = panel.styleTiles();
    ChoiceTiles* effects = panel.effectTiles();
    ASSERT_EQ(styles->count(), 9);
    ASSERT_EQ(effects->count(), 8);
    EXPECT_EQ(styles->tile(5)->text(), "Hand");
    EXPECT_EQ(styles->tile(6)->text(), "I-Beam");
    EXPECT_EQ(effects->tile(1)->text(), "Highlight");
    EXPECT_EQ(effects->tile(7)->text(), "Flash");
    EXPECT_EQ(panel.effectTitle()->text(), "Click Effect");
    // Style tiles are at least 72 wide at this 320 panel width.
    EXPECT_GE(styles->tile(0)->width(), 72) << "adaptive columns at least 72 pt";
    EXPECT_TRUE(styles->tile(0)->isChecked());
    EXPECT_FALSE(panel.colorWell()->isVisible()) << "no effect, no colour";

    f.expectStep("Cursor Style", [&] { QTest::mouseClick(styles->tile(2), Qt::LeftButton); });
    EXPECT_EQ(model.cursorStyle(), CursorStyle::bigArrow);
    EXPECT_TRUE(styles->tile(2)->isChecked());
    const int steps = f.stack.count();
    // Clicking the style that is already checked still adds a step.
    QTest::mouseClick(styles->tile(2), Qt::LeftButton);
    EXPECT_EQ(f.stack.count(), steps + 1) << "the current style again is a step too";

    // The first effect, with the colour never picked here, turns it white in its step.
    model.setRingColor(Qt::red);
    f.expectStep("Click Effect", [&] { QTest::mouseClick(effects->tile(2), Qt::LeftButton); });
    EXPECT_EQ(model.clickEffect(), ClickEffect::ripple);
    EXPECT_EQ(model.ringColor(), QColor(Qt::white));
    EXPECT_TRUE(panel.colorWell()->isVisible());
    f.stack.undo();
    EXPECT_EQ(model.ringColor(), QColor(Qt::red)) << "undone with the effect";
    f.stack.redo();
    testing::saveScreenshot(&panel, "cursor_panel");

    // A colour the user picked stays through later effects.
    QTest::mouseClick(panel.colorWell()->swatch(), Qt::LeftButton);
    ASSERT_NE(panel.colorWell()->panel(), nullptr);
    // Changing the dialog's colour registers a "Ring Color" step and marks the click colour as
    // customized.
    f.expectStep("Ring Color", [&] { panel.colorWell()->panel()->setCurrentColor(QColor(0, 128, 255)); });
    panel.colorWell()->panel()->close();
    EXPECT_TRUE(model.didCustomizeClickColor);
    // Because the colour was customized, this later effect keeps it instead of resetting it to
    // white.
    f.expectStep("Click Effect", [&] { QTest::mouseClick(effects->tile(4), Qt::LeftButton); });
    EXPECT_EQ(model.ringColor(), QColor(0, 128, 255));

    // Moves the fixture clock past the coalescing interval so the size change is a separate step.
    f.now += 1;
    // End moves the slider to its maximum, which sets a mouse size of 2.
    f.expectStep("Mouse Size", [&] { QTest::keyClick(panel.sizeSlider(), Qt::Key_End); });
    EXPECT_EQ(model.mouseSize(), 2);
    // Tile 0 turns the effect off, which hides the colour well as at the start.
    QTest::mouseClick(effects->tile(0), Qt::LeftButton);
    EXPECT_FALSE(panel.colorWell()->isVisible());
}

TEST_F(CursorPanelTest, AnIOSDeviceRecordingOffersTapEffectsOnly) {
    MouseTrackData track;
    track.sourceKind = MouseTrackSourceKind::iosDevice;
    // Only the source kind is set, and that alone relabels the effects and hides the style
    // section.
    model.setMouseTrackData(track);
    EXPECT_EQ(panel.effectTitle()->text(), "Tap Effect");
    EXPECT_FALSE(panel.styleTitle()->isVisible());
    EXPECT_FALSE(panel.styleTiles()->isVisible());
    EXPECT_TRUE(panel.sizeSlider()->isVisible());
    f.expectStep("Click Effect", [&] { QTest::mouseClick(panel.effectTiles()->tile(1), Qt::LeftButton); });
    testing::saveScreenshot(&panel, "cursor_panel_ios");
}

}  // namespace
}  // namespace kestrova
