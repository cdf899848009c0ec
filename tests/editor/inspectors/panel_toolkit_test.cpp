/*
 * Tests the inspector's small controls, each built alone: number readouts, a slider over a double
 * range, a segmented picker, a menu picker, a colour well with its floating panel, and a grid that
 * picks its column count from the width. Spies on the edit signals check one rule shared across
 * these controls: setting a value from code stays quiet, and only user actions are reported.
 */
#include "editor/inspectors/adaptive_grid.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segmented.h"
#include "support/test_environment.h"

#include <QColorDialog>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

// Whole numbers truncate toward zero, so 27.9 gives 27 and -3.7 gives -3. NaN, the infinities and
// values too large, such as 1e19 or -1e300, read as a dash.
TEST(ReadoutsTest, WholeNumbersPercentagesAndFormats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> wholeNumbers[] = {
        {27.9, "27"}, {72, "72"}, {-3.7, "-3"}, {0.4, "0"}, {nan, "—"}, {inf, "—"}, {-inf, "—"}, {1e19, "—"}, {-1e300, "—"},
    };
    for (const auto& [value, text] : wholeNumbers) EXPECT_EQ(wholeNumberText(value), QString::fromUtf8(text)) << value;
    EXPECT_EQ(percentText(0.42), "42%");
    EXPECT_EQ(percentText(1), "100%");
    EXPECT_EQ(formattedValue("%.2fs", 0.35), "0.35s");
    // 1.25 with %.1f prints 1.2, not 1.3: the value goes through the format as given, with no
    // half-up rounding beforehand.
    EXPECT_EQ(formattedValue("%.1fx", 1.25), "1.2x");
}

TEST(DoubleSliderTest, StepsReachTheirDecimalsAndOnlyTheUserIsReported) {
    // From 0.1 to 0.8 in steps of 0.05 gives (0.8 − 0.1) / 0.05 = 14 steps, so the maximum is 14.
    // Every position's value must equal the two-decimal rounding, so position 5 compares equal to
    // 0.35.
    DoubleSlider slider(0.1, 0.8, 0.05);
    QSignalSpy edits(&slider, &DoubleSlider::valueEdited);
    ASSERT_EQ(slider.maximum(), 14);
    for (int position = 0; position <= 14; ++position) {
        const double expected = 0.1 + 0.05 * position;
        EXPECT_EQ(slider.valueAtPosition(position), std::round(expected * 100) / 100) << position;
        EXPECT_EQ(formattedValue("%.2fs", slider.valueAtPosition(position)), QString::asprintf("0.%02ds", 10 + 5 * position))
            << position;
    }

    // A stored value outside the range is kept, its handle at the end.
    slider.setDoubleValue(1.5);
    EXPECT_EQ(slider.doubleValue(), 1.5);
    EXPECT_EQ(slider.value(), 14);
    slider.setDoubleValue(std::numeric_limits<double>::quiet_NaN());
    // NaN puts the handle at position 0.
    EXPECT_EQ(slider.value(), 0);
    slider.setDoubleValue(0.35);
    // 0.35 sits (0.35 − 0.1) / 0.05 = 5 steps from the start.
    EXPECT_EQ(slider.value(), 5);
    EXPECT_EQ(edits.count(), 0) << "setting the value reports nothing";

    // A step by the keyboard is the user's.
    slider.show();
    slider.setFocus();
    // Right arrow moves from position 5 to 6, which is 0.1 + 6 × 0.05 = 0.4. It is the only edit
    // reported.
    QTest::keyClick(&slider, Qt::Key_Right);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toDouble(), 0.4);
    EXPECT_EQ(slider.doubleValue(), 0.4);

    // Without a step the slider is continuous over 12 to 72, so its middle position gives 42.
    DoubleSlider continuous(12, 72);
    EXPECT_EQ(continuous.valueAtPosition(0), 12);
    EXPECT_EQ(continuous.valueAtPosition(continuous.maximum()), 72);
    EXPECT_NEAR(continuous.valueAtPosition(continuous.maximum() / 2), 42, 1e-9);
}

// Every click is reported, even on the segment that is already current. The checked segment moves
// only through setCurrentIndex, so after clicking segment 2, segment 1 stays checked.
TEST(SegmentedTest, EveryClickIsReportedAndTheCurrentSegmentFollowsTheOwner) {
    Segmented picker({"Badge", "Compact", "Minimal"});
    picker.resize(300, 30);
    picker.show();
    QSignalSpy clicks(&picker, &Segmented::segmentClicked);
    picker.setCurrentIndex(1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(picker.segment(1)->isChecked());

    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    QTest::mouseClick(picker.segment(2), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 2) << "the current segment clicked again is a choice too";
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 2);
    EXPECT_EQ(picker.currentIndex(), 1) << "the owner shows the choice once it holds it";
    EXPECT_FALSE(picker.segment(2)->isChecked());
}

TEST(MenuPickerTest, EveryChoiceIsReportedSettingIsQuiet) {
    MenuPicker picker("Animation");
    picker.addOption("None", "pause");
    picker.addOption("Fade", "circle.lefthalf.filled");
    QSignalSpy choices(&picker, &MenuPicker::optionChosen);
    picker.setCurrentIndex(1);
    EXPECT_EQ(choices.count(), 0);
    // The second argument of addOption is the icon name the menu item carries.
    EXPECT_EQ(picker.menu()->itemIcon(1).name(), "circle.lefthalf.filled");
    emit picker.menu()->activated(1);
    ASSERT_EQ(choices.count(), 1);
    EXPECT_EQ(choices.at(0).at(0).toInt(), 1);
}

TEST(ColorWellTest, ThePanelStaysOpenBesideTheWindowAndReportsEveryColour) {
    QWidget window;
    auto* opaque = new ColorWell("Ring", false, &window);
    auto* translucent = new ColorWell("Background", true, &window);
    opaque->move(0, 0);
    translucent->move(0, 40);
    window.show();
    for (ColorWell* well : {opaque, translucent}) {
        QSignalSpy edits(well, &ColorWell::colorEdited);
        well->setColor(QColor(10, 20, 30));
        EXPECT_EQ(edits.count(), 0);
        QTest::mouseClick(well->swatch(), Qt::LeftButton);
        QColorDialog* panel = well->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->isModal());
        EXPECT_EQ(panel->currentColor(), QColor(10, 20, 30));
        // Only the well made with true as its second argument shows the alpha channel in its
        // panel.
        EXPECT_EQ(panel->testOption(QColorDialog::ShowAlphaChannel), well == translucent);

        // A drag in the panel: every colour reported at once, none twice in a row.
        panel->setCurrentColor(QColor(200, 0, 0, 0));
        ASSERT_GE(edits.count(), 1);
        const int first = int(edits.count());
        panel->setCurrentColor(QColor(0, 200, 0, 128));
        ASSERT_GT(edits.count(), first);
        for (int i = 1; i < edits.count(); ++i) EXPECT_NE(edits.at(i).at(0), edits.at(i - 1).at(0));
        const QColor last = edits.last().at(0).value<QColor>();
        EXPECT_EQ(last.green(), 200);
        // The opaque well reports alpha 255 even though the panel held 128.
        EXPECT_EQ(last.alpha(), well == translucent ? 128 : 255) << "opacity only where the control edits it";
        EXPECT_EQ(well->color(), last);

        // A new value from the owner follows in the open panel, quietly.
        const int reported = int(edits.count());
        well->setColor(QColor(1, 2, 3));
        EXPECT_EQ(panel->currentColor(), QColor(1, 2, 3));
        EXPECT_EQ(edits.count(), reported);
        panel->close();
        // The panel is cleared only once the close has been processed, hence the wait. Each well
        // opens its own panel in its turn of the loop.
        EXPECT_TRUE(testing::waitUntil([&] { return well->panel() == nullptr; }));
    }
}

// The cases agree with fitting as many columns of at least 60, spaced 8 apart, as the width holds.
// Each column gets (width − 8·(n−1)) / n, capped at 80, and any leftover width centres the grid.
// At 300 px four columns get (300 − 24) / 4 = 69 each, so the second starts at 77. At 170 px two
// columns would get 81, held to 80; the 2 px leftover puts the second column at 1 + 80 + 8 = 89.
TEST(AdaptiveGridTest, FitsAsManyColumnsAsTheWidthHoldsWithinTheirBounds) {
    struct Case {
        int width;
        int columns;
        double columnWidth;
        int secondLeft;  // x of the second item
    };
    // Columns of 60 to 80, 8 apart.
    const Case cases[] = {
        {300, 4, 69, 77},        // four columns share the width
        {170, 2, 80, 89},        // two would take 81 each: held to 80 and centred
        {50, 1, 50, 0},          // narrower than one column: one column, second item below
        {136, 2, 64, 72},
    };
    for (const Case& c : cases) {
        QWidget host;
        auto* grid = new AdaptiveGrid(60, 80, 8, &host);
        std::vector<QWidget*> items;
        for (int i = 0; i < 5; ++i) {
            auto* item = new QWidget;
            item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            item->setFixedHeight(60);
            item->setMinimumWidth(0);
            grid->addWidget(item);
            items.push_back(item);
        }
        EXPECT_EQ(grid->columnCount(c.width), c.columns) << c.width;
        EXPECT_NEAR(grid->columnWidth(c.width), c.columnWidth, 0.01) << c.width;
        // This is the ceiling of 5 / columns: 2 rows for 4 columns, 5 rows for 1.
        const int rows = (5 + c.columns - 1) / c.columns;
        EXPECT_EQ(grid->heightForWidth(c.width), rows * 60 + (rows - 1) * 8) << c.width;
        grid->setGeometry(QRect(0, 0, c.width, grid->heightForWidth(c.width)));
        EXPECT_EQ(items[1]->x(), c.secondLeft) << c.width;
        // The fifth item sits in row 4 / columns, and each row steps down 60 + 8 = 68.
        EXPECT_EQ(items[4]->y(), (4 / c.columns) * 68) << c.width << ": the last row may be short";
    }
}

}  // namespace
}  // namespace kestrova
