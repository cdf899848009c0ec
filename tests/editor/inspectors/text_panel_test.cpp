/*
 * Tests for the text annotation inspector panel. Each test selects one text annotation in an
 * editor view model and drives the panel's widgets through the shared inspector. The fixture's
 * undo stack and controllable clock `f.now` show which actions register undo steps. Reading the
 * stored annotation back after each action checks that only the intended field changed. One test
 * feeds a NaN font size and plays back a second of time to check that display refreshes write
 * nothing back.
 */
#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/text_panel.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::annotation;

// Builds a 10 s recording and a shown 340×560 inspector, so visibility checks on the panel's
// widgets reflect real layout state.
struct TextPanelTest : ::testing::Test {
    TextPanelTest() {
        model.setDuration(10);
        inspector.resize(340, 560);
        inspector.show();
    }

    // Replaces the model's annotations with a single 1–4 s text annotation of the given style and
    // selects it. The inspector then swaps in the panel for that kind. Branding gets its own text;
    // every style carries a caption and a 27.9 pt font size, so fields hidden for a style still
    // have a value to leak if misused.
    TextPanel& select(TextAnnotationStyle style) {
        Annotation a = annotation(AnnotationType::text, 1, 4);
        a.textStyle = style;
        a.text = style == TextAnnotationStyle::branding ? QStringLiteral("Kestrova") : QStringLiteral("Tip");
        a.brandingCaption = QStringLiteral("RECORDED WITH");
        a.fontSize = 27.9;
        model.setAnnotations({a});
        model.setSelectedAnnotationID(a.id);
        auto* panel = dynamic_cast<TextPanel*>(inspector.kindPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Valid only while the model holds at least one annotation, which `select` ensures.
    const Annotation& stored() const { return model.annotations().front(); }

    // Declaration order matters: `f` must exist before `model` binds to its view model, and the
    // inspector is built last from that model.
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    AnnotationInspector inspector{model};
};

TEST_F(TextPanelTest, PlainTextAndBrandingOfferTheirOwnFields) {
    struct Case {
        TextAnnotationStyle style;
        bool branding;
        const char* label;
        const char* placeholder;
    };
    // The step style stands in for every plain text style: it hides the branding picker and
    // caption and labels the text field differently from branding.
    for (const Case& c : {Case{TextAnnotationStyle::step, false, "Content", "Text"},
                          Case{TextAnnotationStyle::branding, true, "Brand Name", "Brand name"}}) {
        TextPanel& panel = select(c.style);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(inspector.title()->text(), "Text Properties") << "the header follows the kind";
        EXPECT_EQ(panel.brandingStylePicker()->isVisible(), c.branding);
        EXPECT_EQ(panel.captionField()->isVisible(), c.branding);
        EXPECT_EQ(panel.textLabel()->text(), c.label);
        EXPECT_EQ(panel.textField()->placeholderText(), c.placeholder);
        // 27.9 is shown as "27pt", so the readout drops the fraction rather than rounding to 28.
        EXPECT_EQ(panel.fontSizeReadout()->text(), "27pt");
        EXPECT_TRUE(panel.textColorWell()->isVisible());
        EXPECT_TRUE(panel.backgroundWell()->isVisible());
    }
    TextPanel& branding = select(TextAnnotationStyle::branding);
    EXPECT_EQ(branding.captionField()->text(), "RECORDED WITH");
    EXPECT_EQ(branding.textField()->text(), "Kestrova");
    EXPECT_EQ(branding.brandingStylePicker()->segment(0)->text(), "Badge");
    EXPECT_EQ(branding.brandingStylePicker()->segment(2)->text(), "Minimal");
    testing::saveScreenshot(&inspector, "text_inspector_branding");
    // Selecting annotations and refreshing the panel registered no undo step at all.
    EXPECT_EQ(f.stack.count(), 0);
}

TEST_F(TextPanelTest, EachControlWritesItsOwnFieldAlone) {
    TextPanel& panel = select(TextAnnotationStyle::branding);
    const Annotation before = stored();

    // Segment index 2 is the "Minimal" style checked above; the following expectations confirm no
    // sibling field was rewritten.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.brandingStylePicker()->segment(2), Qt::LeftButton); });
    EXPECT_EQ(stored().brandingStyle, BrandingWatermarkStyle::minimal);
    EXPECT_EQ(stored().brandingCaption, before.brandingCaption);
    EXPECT_EQ(stored().text, before.text);
    EXPECT_EQ(stored().fontSize, before.fontSize);
    EXPECT_TRUE(panel.brandingStylePicker()->segment(2)->isChecked());

    // Advancing the clock by a whole second keeps each edit out of the previous step's
    // quarter-second coalescing window, so every action gets its own step.
    f.now += 1;
    f.expectStep("Edit Annotation", [&] {
        panel.textField()->selectAll();
        QTest::keyClick(panel.textField(), Qt::Key_Backspace);
    });
    EXPECT_EQ(stored().text, "") << "an empty text is stored as empty";
    EXPECT_EQ(stored().brandingCaption, "RECORDED WITH");

    f.now += 1;
    // End drives the slider to its maximum, which stores 72 and updates the readout to match.
    f.expectStep("Edit Annotation", [&] { QTest::keyClick(panel.fontSizeSlider(), Qt::Key_End); });
    EXPECT_EQ(stored().fontSize, 72);
    EXPECT_EQ(panel.fontSizeReadout()->text(), "72pt");

    // A transparent background keeps its opacity.
    f.now += 1;
    // Clicking the swatch opens the colour panel; it must exist before a colour can be set on it.
    QTest::mouseClick(panel.backgroundWell()->swatch(), Qt::LeftButton);
    ASSERT_NE(panel.backgroundWell()->panel(), nullptr);
    f.expectStep("Edit Annotation", [&] { panel.backgroundWell()->panel()->setCurrentColor(QColor(0, 0, 255, 0)); });
    EXPECT_EQ(stored().backgroundColor, QColor(0, 0, 255, 0));
    EXPECT_EQ(stored().textColor, before.textColor);
    panel.backgroundWell()->panel()->close();
}

TEST_F(TextPanelTest, TypingMakesOneStepPerQuarterSecond) {
    TextPanel& panel = select(TextAnnotationStyle::tip);
    panel.textField()->setFocus();
    panel.textField()->end(false);
    const int steps = f.stack.count();
    // The keystrokes land 0.04 s apart, so all five fall within 0.16 s of the first and merge into
    // one step.
    for (const char key : {'1', '2', '3', '4', '5'}) {
        QTest::keyClick(panel.textField(), key);
        f.now += 0.04;
    }
    EXPECT_EQ(f.stack.count(), steps + 1) << "five keystrokes within 0.25 s";
    EXPECT_EQ(stored().text, "Tip12345");
    EXPECT_EQ(panel.textField()->cursorPosition(), 8) << "the refreshes keep the cursor";

    // Each key now comes 0.3 s after the previous one, beyond the 0.25 s window, so each makes its
    // own step: three in all.
    for (const char key : {'a', 'b', 'c'}) {
        f.now += 0.3;
        QTest::keyClick(panel.textField(), key);
    }
    EXPECT_EQ(f.stack.count(), steps + 4) << "slow typing: a step per keystroke";
    // Undo removes only the last keystroke's step, taking "Tip12345abc" back to "Tip12345ab".
    f.stack.undo();
    EXPECT_EQ(stored().text, "Tip12345ab");
}

TEST_F(TextPanelTest, RefreshesWriteNothing) {
    TextPanel& panel = select(TextAnnotationStyle::step);
    Annotation odd = stored();
    odd.fontSize = std::numeric_limits<double>::quiet_NaN();
    odd.textColor = QColor(10, 20, 30, 40);
    // Going through `setAnnotations` puts a NaN font size in the model directly, so the test can
    // check how the panel displays a value that an edit would not produce.
    model.setAnnotations({odd});
    EXPECT_EQ(panel.fontSizeReadout()->text(), "—pt");
    EXPECT_EQ(panel.textColorWell()->color(), QColor(10, 20, 30, 40));
    const int steps = f.stack.count();
    // Sixty playhead moves at 1/60 s intervals make the panel refresh repeatedly; the NaN and the
    // translucent colour must survive unchanged.
    for (int tick = 0; tick < 60; ++tick) model.setCurrentTime(tick / 60.0);
    EXPECT_EQ(f.stack.count(), steps) << "a second of playback";
    EXPECT_TRUE(std::isnan(stored().fontSize));
    EXPECT_EQ(stored().textColor, QColor(10, 20, 30, 40));
}

}  // namespace
}  // namespace kestrova
