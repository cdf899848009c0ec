/*
 * Tests the dual-recording settings panel against an EditorViewModel held by a CommandFixture,
 * whose undo stack records each named step. The fixture sets the picture-in-picture scale to 0.35
 * and shows the panel, so widget visibility and geometry can be checked. Each test drives the
 * panel with clicks, slider moves or menu picks, then reads the model's DualVideoSettings and the
 * stack. Layout, position and scale edits each push a named step. Border, corners, shadow, split
 * and iOS frame edits write to the model without one, and undo leaves them as they are.
 */
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/device_frame_pickers.h"
#include "editor/panels/dual_layout_button.h"
#include "editor/panels/dual_video_settings_view.h"
#include "editor/panels/frame_finish_row.h"
#include "editor/inspectors/choice_tiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct DualRecordingPanelTest : ::testing::Test {
    DualRecordingPanelTest() {
        // The panel member is built before this body runs, so the "35%" it shows later comes from
        // it following the model's change, not from what it read when it was constructed.
        DualVideoSettings s = model.dualVideoSettings();
        s.pipScale = 0.35;  // as a dual recording starts
        model.setDualVideoSettings(s);
        panel.resize(320, 760);
        // Showing the panel is needed for the isVisible checks on sections and pickers, since Qt
        // reports every child of a hidden window as not visible.
        panel.show();
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Pressing at x 6, halfway down, lands on the indicator itself; the default click at the
    // widget's centre may fall beside it on a wide box.
    void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Moves `slider` to the step showing `value`, as a drag would.
    void slide(DoubleSlider* slider, double value) { slider->setValue(slider->positionOfValue(value)); }
    const DualVideoSettings& settings() const { return model.dualVideoSettings(); }

    // Declaration order matters: the fixture is built first, `model` refers into it, and the panel
    // is built from that model; reordering them would hand the panel an unbuilt model.
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    DualVideoSettingsView panel{model};
};

TEST_F(DualRecordingPanelTest, LayoutsAreStepsAndShowTheirSections) {
    QStringList titles;
    for (const DualLayoutButton* button : panel.layoutButtons()) titles << button->text();
    EXPECT_EQ(titles, (QStringList{"Computer Only", "iOS Only", "Side by Side", "iOS Left", "iOS on Computer", "Computer on iOS"}));
    // Buttons 0 and 2 share a y and button 3 sits lower, which pins exactly three buttons per row.
    EXPECT_EQ(panel.layoutButtons()[2]->y(), panel.layoutButtons()[0]->y()) << "three to a row";
    EXPECT_GT(panel.layoutButtons()[3]->y(), panel.layoutButtons()[0]->y());
    // pipIosOnMac is already selected before any click, the layout the model starts with; undoing
    // every layout step later comes back to it.
    EXPECT_TRUE(panel.layoutButton(DualVideoLayout::pipIosOnMac)->isSelected());
    QStringList labels;
    for (const QLabel* label : panel.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("iOS + Computer Dual Recording")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("iOS device + computer screen recording detected"));
    // No visible label may contain "Mac", even though several layout enum names do.
    EXPECT_FALSE(labels.join(' ').contains("Mac"));
    testing::saveScreenshot(&panel, "dual_recording_panel_pip");

    struct Case {
        DualVideoLayout layout;
        bool pictureInPicture, split;
    };
    // The picture-in-picture section belongs only to the two pip layouts, the split section only
    // to the two side-by-side layouts, and the iOS frame picker to all six.
    const Case cases[] = {
        {DualVideoLayout::macOnly, false, false},    {DualVideoLayout::iosOnly, false, false},
        {DualVideoLayout::sideBySide, false, true},  {DualVideoLayout::iosSideBySide, false, true},
        {DualVideoLayout::pipMacOnIos, true, false}, {DualVideoLayout::pipIosOnMac, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumText(c.layout).toStdString());
        // The loop runs from the starting layout through all six and ends on pipIosOnMac, so the
        // last click selects the layout that was active before the test.
        f.expectStep("Change Layout", [&] { click(panel.layoutButton(c.layout)); });
        EXPECT_EQ(settings().layout, c.layout);
        EXPECT_TRUE(panel.layoutButton(c.layout)->isSelected());
        EXPECT_EQ(panel.pictureInPictureSection()->isVisible(), c.pictureInPicture);
        EXPECT_EQ(panel.splitRatioSection()->isVisible(), c.split);
        EXPECT_TRUE(panel.iosFramePicker()->isVisible());
    }
    const int steps = f.stack.count();
    click(panel.layoutButton(DualVideoLayout::pipIosOnMac));
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen layout again is a step too";
    EXPECT_EQ(f.stack.undoText(), "Change Layout");
    EXPECT_EQ(settings().layout, DualVideoLayout::pipIosOnMac);

    // The first undo drops the repeated pipIosOnMac click, which changes nothing visible; the
    // second drops the loop's last click, bringing back pipMacOnIos, the layout chosen just before
    // it.
    f.stack.undo();
    f.stack.undo();
    EXPECT_EQ(settings().layout, DualVideoLayout::pipMacOnIos) << "undo restores the layout";
    EXPECT_TRUE(panel.layoutButton(DualVideoLayout::pipMacOnIos)->isSelected());
}

TEST_F(DualRecordingPanelTest, PositionAndSizeAreStepsAndShowTheirValues) {
    // These start values are 35% from the fixture's scale, a zero border and a radius of 12.
    EXPECT_EQ(panel.sizeText()->text(), "35%");
    EXPECT_EQ(panel.borderText()->text(), "0px");
    EXPECT_EQ(panel.cornersText()->text(), "12");
    QStringList positions;
    for (int i = 0; i < panel.positionPicker()->count(); ++i) positions << panel.positionPicker()->optionLabel(i);
    EXPECT_EQ(positions, (QStringList{"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Custom"}));
    // Index 3 is "Bottom Right", the corner a new dual recording starts with.
    EXPECT_EQ(panel.positionPicker()->currentIndex(), 3);

    // Calling activated(0) on the picker's menu acts as a user's choice of "Top Left" would.
    f.expectStep("Change Position", [&] { panel.positionPicker()->menu()->activated(0); });
    EXPECT_EQ(settings().pipPosition, DualVideoPipPosition::topLeft);
    // Picking a corner also rewrites the custom point, here to the top-left spot at 5% in from
    // each edge.
    EXPECT_EQ(settings().pipCustomPosition, QPointF(0.05, 0.05));
    EXPECT_EQ(panel.positionPicker()->currentIndex(), 0);
    // Choosing "Custom" (index 4) is still a step, but it keeps the point the corner pick left.
    f.expectStep("Change Position", [&] { panel.positionPicker()->menu()->activated(4); });
    EXPECT_EQ(settings().pipCustomPosition, QPointF(0.05, 0.05)) << "Custom leaves the point where it was";

    // The scales come out of order, so each check sees a real change; the text is the scale as a
    // whole percent, e.g. 0.45 shows "45%".
    for (const auto& [scale, text] : {std::pair{0.15, "15%"}, std::pair{0.6, "60%"}, std::pair{0.45, "45%"}}) {
        SCOPED_TRACE(text);
        f.expectStep("Change Scale", [&] { slide(panel.sizeSlider(), scale); });
        EXPECT_DOUBLE_EQ(settings().pipScale, scale) << "within the model's clamp, stored as it is";
        EXPECT_EQ(panel.sizeText()->text(), text);
    }
    const int steps = f.stack.count();
    // Each Right key press is its own step on the size slider; nothing merges consecutive scale
    // changes here.
    QTest::keyClick(panel.sizeSlider(), Qt::Key_Right);
    QTest::keyClick(panel.sizeSlider(), Qt::Key_Right);
    EXPECT_EQ(f.stack.count(), steps + 2) << "every value of a drag is a step of its own";
}

// An undo puts back exactly the step it names. What changed without a step
// (the border, a picture-in-picture dropped in the preview) stays when any
// other step is undone; the layout, position and scale steps each put back
// their own field alone, and redo brings it again.
TEST_F(DualRecordingPanelTest, UndoPutsBackOnlyWhatItsStepChanged) {
    model.setDuration(10);
    // This layout click is a step that is not wrapped in expectStep; it is the fourth undo below.
    click(panel.layoutButton(DualVideoLayout::pipMacOnIos));
    f.expectStep("Change Scale", [&] { slide(panel.sizeSlider(), 0.5); });
    // This snapshot is taken before the position step, so its corner and point are what undoing
    // that step must restore.
    const DualVideoSettings beforePosition = settings();
    f.expectStep("Change Position", [&] { panel.positionPicker()->menu()->activated(0); });
    // The border slider writes straight to the model, leaving no step, so no undo below touches
    // it.
    slide(panel.borderSlider(), 4);
    // Setting the settings directly on the model moves the box to a custom point (0.3, 0.4) with
    // no step, as a drop in the preview would.
    DualVideoSettings dropped = settings();
    dropped.pipCustomPosition = QPointF(0.3, 0.4);
    dropped.pipPosition = DualVideoPipPosition::custom;
    model.setDualVideoSettings(dropped);
    f.expectStep("Add Annotation", [&] { model.addAnnotation(AnnotationType::text); });

    f.stack.undo();  // Add Annotation
    EXPECT_TRUE(model.annotations().empty());
    EXPECT_EQ(settings().pipCustomPosition, QPointF(0.3, 0.4)) << "the dropped box stays";
    EXPECT_EQ(settings().pipBorderWidth, 4);
    EXPECT_EQ(settings().layout, DualVideoLayout::pipMacOnIos);

    f.stack.undo();  // Change Position: the corner and its point go back
    EXPECT_EQ(settings().pipPosition, beforePosition.pipPosition);
    EXPECT_EQ(settings().pipCustomPosition, beforePosition.pipCustomPosition);
    // Undoing the position leaves the later scale of 0.5 and the border of 4 in place: only the
    // step's own fields go back.
    EXPECT_DOUBLE_EQ(settings().pipScale, 0.5);
    EXPECT_EQ(settings().pipBorderWidth, 4);

    f.stack.undo();  // Change Scale
    EXPECT_DOUBLE_EQ(settings().pipScale, 0.35);
    EXPECT_EQ(settings().layout, DualVideoLayout::pipMacOnIos);
    EXPECT_EQ(panel.sizeText()->text(), "35%");

    f.stack.undo();  // Change Layout
    EXPECT_EQ(settings().layout, DualVideoLayout::pipIosOnMac);
    EXPECT_EQ(settings().pipBorderWidth, 4) << "the border was never a step";

    // Redo replays in order: first the layout, then the scale, and the untracked border of 4
    // survives the whole round trip.
    f.stack.redo();
    EXPECT_EQ(settings().layout, DualVideoLayout::pipMacOnIos);
    f.stack.redo();
    EXPECT_DOUBLE_EQ(settings().pipScale, 0.5);
    EXPECT_EQ(settings().pipBorderWidth, 4);
}

// The Position row lines up with the slider rows: its label in the same
// 60-point column, the menu where the sliders start.
TEST_F(DualRecordingPanelTest, PositionRowSharesTheLabelColumn) {
    // Pending layout events are processed so that widget geometry is final before positions are
    // compared.
    QApplication::processEvents();
    QWidget* menu = panel.positionPicker();
    const QWidget* slider = panel.sizeSlider();
    // Both origins are mapped into panel coordinates, so the menu and the size slider must start
    // at the same x even if they sit in different parent rows.
    EXPECT_EQ(menu->mapTo(&panel, QPoint()).x(), slider->mapTo(&panel, QPoint()).x());
    QLabel* label = nullptr;
    // The last visible label reading "Position" wins, which skips any hidden copy in a section the
    // current layout does not show.
    for (QLabel* candidate : panel.findChildren<QLabel*>())
        if (candidate->text() == "Position" && candidate->isVisible()) label = candidate;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->width(), 60);
    // The label and the menu must be vertically centred on each other to within one pixel.
    EXPECT_NEAR(label->mapTo(&panel, QPoint()).y() + label->height() / 2,
                menu->mapTo(&panel, QPoint()).y() + menu->height() / 2, 1);
}

TEST_F(DualRecordingPanelTest, StyleSplitAndIosFrameWriteWithNoStep) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> written;
    };
    // Each case pairs an edit with a check of the field it should write; the lambdas capture the
    // fixture by reference, so they read the live settings.
    const std::vector<Case> cases = {
        {"Border", [&] { slide(panel.borderSlider(), 3); }, [&] { return settings().pipBorderWidth == 3; }},
        {"Corners", [&] { slide(panel.cornersSlider(), 20); }, [&] { return settings().pipCornerRadius == 20; }},
        {"Shadow", [&] { click(panel.shadowToggle()); }, [&] { return !settings().pipShadowEnabled; }},
        {"Split", [&] { slide(panel.splitSlider(), 0.65); }, [&] { return std::abs(settings().sideBySideRatio - 0.65) < 1e-9; }},
        {"iOS frame", [&] { click(panel.iosFramePicker()->tile(DeviceFrameType::iphoneAir)); },
         [&] { return settings().iosDeviceFrameType == DeviceFrameType::iphoneAir; }},
        {"iOS finish", [&] { click(panel.iosFinishPicker()->row(DeviceFrameColor::naturalTitanium)); },
         [&] { return settings().iosDeviceFrameColor == DeviceFrameColor::naturalTitanium; }},
    };
    click(panel.layoutButton(DualVideoLayout::sideBySide));
    click(panel.layoutButton(DualVideoLayout::pipIosOnMac));
    const int steps = f.stack.count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The split slider is only shown under a side-by-side layout, so the test switches there
        // before the edit and back after it; these are the only steps taken in the loop.
        if (std::string_view(c.what) == "Split") click(panel.layoutButton(DualVideoLayout::sideBySide));
        const int before = f.stack.count();
        c.edit();
        EXPECT_TRUE(c.written());
        EXPECT_EQ(f.stack.count(), before);
        if (std::string_view(c.what) == "Split") click(panel.layoutButton(DualVideoLayout::pipIosOnMac));
    }
    // Two steps in all: the switch to side by side and back around "Split", none from the six
    // edits themselves.
    EXPECT_EQ(f.stack.count(), steps + 2) << "only the two layout clicks around the split";
    EXPECT_EQ(panel.borderText()->text(), "3px");
    EXPECT_EQ(panel.cornersText()->text(), "20");
    // The iOS frame chosen here is stored in the dual settings only; the model's separate
    // deviceFrameType stays none.
    EXPECT_EQ(model.deviceFrameType(), DeviceFrameType::none) << "the editor's own frame is another";
    testing::saveScreenshot(&panel, "dual_recording_panel_frame");

    // With no frame there is no finish to choose, so the finish picker hides; picking a frame
    // again shows it with the earlier finish still selected.
    click(panel.iosFramePicker()->tile(DeviceFrameType::none));
    EXPECT_FALSE(panel.iosFinishPicker()->isVisible());
    click(panel.iosFramePicker()->tile(DeviceFrameType::ipadMini));
    EXPECT_TRUE(panel.iosFinishPicker()->row(DeviceFrameColor::naturalTitanium)->isSelected())
        << "the finish chosen before comes back";
}

}  // namespace
}  // namespace kestrova
