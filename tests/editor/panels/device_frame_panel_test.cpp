/*
 * Tests the device frame settings panel against an EditorViewModel from a CommandFixture. The
 * panel has a model picker of ChoiceTiles and a finish picker of FrameFinishRows, which is shown
 * only while a device is chosen. Clicks must record named undo steps and update which tile or row
 * is checked. Further tests check the column count at several widths and read pixels from grabbed
 * widgets to confirm fills, lines, swatch colours and the tint of the "None" symbol.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/device_frame_pickers.h"
#include "editor/panels/device_frame_settings_view.h"
#include "editor/panels/frame_finish_row.h"
#include "editor/inspectors/choice_tiles.h"
#include "platform/style/system_colors.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct DeviceFramePanelTest : ::testing::Test {
    DeviceFramePanelTest() {
        panel.resize(300, 400);
        panel.show();
    }

    ChoiceTile* tile(DeviceFrameType type) const { return panel.modelPicker()->tile(type); }
    FrameFinishRow* row(DeviceFrameColor finish) const { return panel.finishPicker()->row(finish); }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // How many widgets of `widgets` share the first one's row.
    template <typename Widgets>
    int firstRowLength(const Widgets& widgets) {
        int count = 0;
        for (const QWidget* w : widgets) count += w->y() == widgets.front()->y();
        return count;
    }

    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    // Built after the fixture, so the model reference is valid when the panel binds to it.
    DeviceFrameSettingsView panel{model};
};

TEST_F(DeviceFramePanelTest, EveryModelTileIsAStepAndNoneHidesTheFinishes) {
    QStringList labels;
    for (const DeviceFrameType type : enumCases<DeviceFrameType>()) labels << tile(type)->text();
    EXPECT_EQ(labels, (QStringList{"None", "iPhone Pro", "iPhone Air", "iPad Pro", "iPad mini"}));
    ASSERT_EQ(model.deviceFrameType(), DeviceFrameType::none);
    EXPECT_TRUE(tile(DeviceFrameType::none)->isChecked());
    EXPECT_FALSE(panel.finishPicker()->isVisible());
    testing::saveScreenshot(&panel, "device_frame_panel_none");

    // Visits every device and then "None". Each click must be one "Device Frame" step, leave only
    // that tile checked, and show the finish picker for any device but "None".
    for (const DeviceFrameType type : {DeviceFrameType::iphone17Pro, DeviceFrameType::iphoneAir,
                                       DeviceFrameType::ipadPro13, DeviceFrameType::ipadMini, DeviceFrameType::none}) {
        SCOPED_TRACE(enumText(type).toStdString());
        f.expectStep("Device Frame", [&] { click(tile(type)); });
        EXPECT_EQ(model.deviceFrameType(), type);
        for (const DeviceFrameType other : enumCases<DeviceFrameType>()) {
            EXPECT_EQ(tile(other)->isChecked(), other == type);
        }
        EXPECT_EQ(panel.finishPicker()->isVisible(), type != DeviceFrameType::none);
    }
    EXPECT_TRUE(model.didApplyInitialDeviceFrameDefault) << "a choice by hand, None too, ends the automatic frame";

    const int steps = f.stack.count();
    // Clicking the tile already chosen still records a step.
    click(tile(DeviceFrameType::none));
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen tile again is a step too";
    EXPECT_EQ(f.stack.undoText(), "Device Frame");
}

TEST_F(DeviceFramePanelTest, EveryFinishIsAStepAndComesBackWithADevice) {
    model.setDeviceFrameType(DeviceFrameType::iphone17Pro);
    QStringList labels;
    for (const DeviceFrameColor finish : enumCases<DeviceFrameColor>()) labels << row(finish)->text();
    EXPECT_EQ(labels, (QStringList{"Deep Space", "Space Black", "Natural Titanium", "Slate Titanium"}));

    for (const DeviceFrameColor finish : {DeviceFrameColor::spaceBlack, DeviceFrameColor::naturalTitanium,
                                          DeviceFrameColor::slateTitanium, DeviceFrameColor::deepSpace,
                                          DeviceFrameColor::slateTitanium}) {
        SCOPED_TRACE(enumText(finish).toStdString());
        f.expectStep("Device Frame Color", [&] { click(row(finish)); });
        EXPECT_EQ(model.deviceFrameColor(), finish);
        for (const DeviceFrameColor other : enumCases<DeviceFrameColor>()) {
            EXPECT_EQ(row(other)->isSelected(), other == finish);
        }
    }
    testing::saveScreenshot(&panel, "device_frame_panel_finish");
    const int steps = f.stack.count();
    click(row(DeviceFrameColor::slateTitanium));
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen finish again is a step too";
    EXPECT_EQ(f.stack.undoText(), "Device Frame Color");

    // Choosing "None" hides the finishes without clearing the chosen one, so the next device shows
    // it selected again.
    click(tile(DeviceFrameType::none));
    EXPECT_FALSE(panel.finishPicker()->isVisible());
    EXPECT_EQ(model.deviceFrameColor(), DeviceFrameColor::slateTitanium) << "kept while hidden";
    click(tile(DeviceFrameType::ipadMini));
    EXPECT_TRUE(panel.finishPicker()->isVisible());
    EXPECT_TRUE(row(DeviceFrameColor::slateTitanium)->isSelected());

    // Undoing the iPad mini click restores "None", and the finish picker hides again.
    f.stack.undo();
    EXPECT_EQ(model.deviceFrameType(), DeviceFrameType::none);
    EXPECT_FALSE(panel.finishPicker()->isVisible()) << "undo brings the grid's visibility back with the model";
}

TEST_F(DeviceFramePanelTest, WithoutAnUndoManagerAChoiceStillTakesEffect) {
    // A bare EditorViewModel, built outside the command fixture, to check that choices still reach
    // the model.
    EditorViewModel alone;
    DeviceFrameSettingsView other(alone);
    other.show();
    click(other.modelPicker()->tile(DeviceFrameType::ipadPro13));
    click(other.finishPicker()->row(DeviceFrameColor::naturalTitanium));
    EXPECT_EQ(alone.deviceFrameType(), DeviceFrameType::ipadPro13);
    EXPECT_EQ(alone.deviceFrameColor(), DeviceFrameColor::naturalTitanium);
}

TEST_F(DeviceFramePanelTest, ColumnsFollowTheWidth) {
    model.setDeviceFrameType(DeviceFrameType::iphoneAir);
    std::vector<ChoiceTile*> tiles;
    for (const DeviceFrameType type : enumCases<DeviceFrameType>()) tiles.push_back(tile(type));
    std::vector<FrameFinishRow*> rows;
    for (const DeviceFrameColor finish : enumCases<DeviceFrameColor>()) rows.push_back(row(finish));
    struct Case {
        int width, tilesPerRow, rowsPerRow;
    };
    // Tiles at least 78 wide and rows at least 112, 8 apart.
    for (const Case c : {Case{300, 3, 2}, Case{430, 5, 3}, Case{200, 2, 1}}) {
        SCOPED_TRACE(c.width);
        panel.resize(c.width, 500);
        QApplication::processEvents();
        EXPECT_EQ(firstRowLength(tiles), c.tilesPerRow);
        EXPECT_EQ(firstRowLength(rows), c.rowsPerRow);
    }
}

// A model tile's look: grey at 8 % inside a black line at 6 % and its name in
// the secondary colour, or the accent at 16 % inside a 2-point accent line and
// its name in the primary colour; corners of radius 8.
TEST_F(DeviceFramePanelTest, ModelTilesDrawTheirLook) {
    model.setDeviceFrameType(DeviceFrameType::iphoneAir);
    QApplication::processEvents();
    const platform::SystemColors colors(panel.palette());
    const QColor behind = panel.palette().color(panel.backgroundRole());
    // Blends `ink` over `base` channel by channel at the given opacity, matching a translucent
    // fill on an opaque background.
    const auto over = [&](QColor ink, double opacity, QColor base) {
        return QColor::fromRgbF(float(base.redF() + (ink.redF() - base.redF()) * opacity),
                                float(base.greenF() + (ink.greenF() - base.greenF()) * opacity),
                                float(base.blueF() + (ink.blueF() - base.blueF()) * opacity));
    };
    // A tolerance of 3 absorbs rounding and antialiasing.
    const auto expectNear = [](QColor actual, QColor expected, const char* what) {
        EXPECT_NEAR(actual.red(), expected.red(), 3) << what;
        EXPECT_NEAR(actual.green(), expected.green(), 3) << what;
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << what;
    };
    const QImage plain = tile(DeviceFrameType::ipadMini)->grab().toImage();
    const QImage current = tile(DeviceFrameType::iphoneAir)->grab().toImage();
    const int middleY = plain.height() / 2;
    // Inside, just off the edge: the fill over the panel.
    expectNear(plain.pixelColor(4, middleY), over(colors.gray(), 0.08, behind), "plain fill");
    expectNear(current.pixelColor(4, middleY), over(colors.accent(), 0.16, behind), "current fill");
    // The edge: a faint dark line (half a pixel on each of two rows) on
    // the plain tile, the accent on the current one.
    const QColor grey = over(colors.gray(), 0.08, behind);
    // The 1-point line falls half on row 0 and half on row 1, so the darker of the two is its
    // shade.
    const int edgeShade = std::min(qGray(plain.pixel(plain.width() / 2, 0)), qGray(plain.pixel(plain.width() / 2, 1)));
    EXPECT_LT(edgeShade, qGray(grey.rgb()) - 3) << "plain line";
    // The line must be darker than the fill by more than 3 grey levels but less than 16.
    EXPECT_GT(edgeShade, qGray(grey.rgb()) - 16) << "a faint one";
    expectNear(current.pixelColor(current.width() / 2, 1), colors.accent(), "current line");
    // The corner pixel lies outside the radius-8 shape.
    expectNear(plain.pixelColor(0, 0), behind, "corner");
    // The name: secondary when not current, primary when current.
    const auto darkest = [](const QImage& image) {
        QColor found = Qt::white;
        for (int y = image.height() * 2 / 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) < qGray(found.rgb())) found = image.pixelColor(x, y);
        return found;
    };
    EXPECT_GT(qGray(darkest(plain).rgb()), qGray(darkest(current).rgb()) + 20) << "the secondary name is lighter";
}

TEST_F(DeviceFramePanelTest, DrawingsUseTheFinishTonesAndTheTint) {
    // Deep Space: its base blended 0.12 toward white and 0.26 toward black.
    const QColor highlight = highlightTone(DeviceFrameColor::deepSpace);
    const QColor shadow = shadowTone(DeviceFrameColor::deepSpace);
    EXPECT_NEAR(highlight.redF(), 0.296, 1e-4);
    EXPECT_NEAR(highlight.greenF(), 0.3048, 1e-4);
    EXPECT_NEAR(highlight.blueF(), 0.3312, 1e-4);
    EXPECT_NEAR(shadow.redF(), 0.148, 1e-4);
    EXPECT_NEAR(shadow.greenF(), 0.1554, 1e-4);
    EXPECT_NEAR(shadow.blueF(), 0.1776, 1e-4);

    model.setDeviceFrameType(DeviceFrameType::iphone17Pro);
    for (const DeviceFrameColor finish : enumCases<DeviceFrameColor>()) {
        SCOPED_TRACE(enumText(finish).toStdString());
        FrameFinishRow* r = row(finish);
        const QImage image = r->grab().toImage();
        // The grabbed image is in device pixels, so the swatch rectangle, given in points, is
        // scaled by the device pixel ratio.
        const double scale = image.devicePixelRatio();
        // The swatch's middle is the base colour, the middle stop of its
        // corner-to-corner gradient.
        const QPointF middle = r->swatchRect().center() * scale;
        const QColor seen = image.pixelColor(middle.toPoint());
        const QColor base = baseColor(finish);
        EXPECT_NEAR(seen.red(), base.red(), 4);
        EXPECT_NEAR(seen.green(), base.green(), 4);
        EXPECT_NEAR(seen.blue(), base.blue(), 4);
    }

    // "None" is a symbol in the tint: accent while chosen, not otherwise.
    const QColor accent = platform::SystemColors(panel.palette()).accent();
    const auto accentPixelsOfNone = [&] {
        const QImage image = tile(DeviceFrameType::none)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts pixels within a summed channel difference of 24 from the accent, over a 21 × 21
        // window centred 8 pixels above the tile's middle.
        const QPoint centre(image.width() / 2, image.height() / 2 - 8);
        int count = 0;
        for (int y = centre.y() - 10; y <= centre.y() + 10; ++y) {
            for (int x = centre.x() - 10; x <= centre.x() + 10; ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                             std::abs(c.blue() - accent.blue()) < 24;
            }
        }
        return count;
    };
    // An iPhone is chosen here, so "None" is not current and shows no accent.
    EXPECT_EQ(accentPixelsOfNone(), 0);
    model.setDeviceFrameType(DeviceFrameType::none);
    EXPECT_GT(accentPixelsOfNone(), 10);
}

}  // namespace
}  // namespace kestrova
