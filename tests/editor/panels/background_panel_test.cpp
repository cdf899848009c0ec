/*
 * Drives BackgroundSettingsView over a model with an undo stack and a settable clock: the type
 * picker switches which section shows, and taps on wallpapers, gradients and types push steps, a
 * repeated wallpaper tap included. A colour drag through the colour well's dialog coalesces into
 * steps by time. Choosing a custom image pushes two steps and puts its tile first in the image
 * grid. expectReadingOrder checks that the visible image tiles form a row-major grid of fixed
 * spacing.
 */
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/segmented.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/background_settings_view.h"
#include "editor/panels/swatch_tile.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct BackgroundPanelTest : ::testing::Test {
    BackgroundPanelTest() {
        panel.resize(340, 420);
        panel.show();
    }

    // The chooser answers with `file` (none: cancelled).
    void answerWith(std::optional<std::filesystem::path> file) {
        // The lambda holds its own copy of file, so the chooser outlives this call.
        panel.setImageFileChooser([file](QWidget*) { return file; });
    }

    // The laid-out cells of the image tiles, in reading order: each tile's
    // place in its grid, and the grid's columns.
    void expectReadingOrder(const std::vector<SwatchTile*>& tiles) {
        // Lets pending layout run so the tiles' positions are final before they are read.
        QApplication::processEvents();
        ASSERT_FALSE(tiles.empty());
        const QPoint first = tiles.front()->pos();
        int columns = 0;
        while (columns < int(tiles.size()) && tiles[size_t(columns)]->y() == first.y()) ++columns;
        ASSERT_GT(columns, 1);
        // Columns of 60 to 80 points, 8 apart; rows of the 60-point tiles.
        const int columnStep = tiles[1]->x() - first.x();  // give or take a pixel of rounding
        EXPECT_GE(columnStep, 60 + 8);
        EXPECT_LE(columnStep, 80 + 8);
        for (size_t i = 0; i < tiles.size(); ++i) {
            const SwatchTile* tile = tiles[i];
            // Index i sits in row i / columns and column i % columns, so the tile above is columns
            // back, and the tile to the left is one back unless i starts a row.
            const SwatchTile* cellAbove = i >= size_t(columns) ? tiles[i - size_t(columns)] : nullptr;
            const SwatchTile* cellLeft = i % size_t(columns) ? tiles[i - 1] : nullptr;
            EXPECT_TRUE(tile->isVisible()) << i;
            if (cellLeft) {
                EXPECT_EQ(tile->y(), cellLeft->y()) << i;
                EXPECT_NEAR(tile->x(), cellLeft->x() + columnStep, 1) << i;
            } else {
                EXPECT_EQ(tile->x(), first.x()) << i;
            }
            if (cellAbove) {
                // Rows step by the 60-point tile height plus the 8-point gap.
                EXPECT_EQ(tile->y(), cellAbove->y() + 60 + 8) << i;
            }
        }
        for (const SwatchTile* tile : tiles) {
            EXPECT_GE(tile->x(), first.x());
            EXPECT_GE(tile->y(), first.y());
        }
    }

    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    BackgroundSettingsView panel{model};
};

TEST_F(BackgroundPanelTest, TypesSwitchTheSectionAndEveryTapIsAStep) {
    QStringList titles;
    for (int i = 0; i < panel.typePicker()->count(); ++i) titles << panel.typePicker()->segment(i)->text();
    EXPECT_EQ(titles, (QStringList{"Image", "Gradient", "Color", "Hidden"}));
    EXPECT_EQ(panel.imageTiles().size(), 18u) << "the wallpapers alone";
    EXPECT_EQ(panel.imageTiles().front()->accessibleName(), "wallpaper_1");
    EXPECT_EQ(panel.imageTiles().back()->accessibleName(), "wallpaper_18");
    EXPECT_TRUE(panel.imageTiles().front()->isChosen());
    // The hidden custom picture takes no cell: wallpaper_1 lies in the first.
    EXPECT_FALSE(panel.customImageTile()->isVisible());
    expectReadingOrder(panel.imageTiles());
    testing::saveScreenshot(&panel, "background_panel_image");

    // Index 4 is wallpaper_5, as tiles follow wallpaper order with no custom tile before them.
    f.expectStep("Wallpaper", [&] { QTest::mouseClick(panel.imageTiles()[4], Qt::LeftButton); });
    EXPECT_EQ(model.selectedWallpaper(), "wallpaper_5");
    EXPECT_TRUE(panel.imageTiles()[4]->isChosen());
    const int steps = f.stack.count();
    QTest::mouseClick(panel.imageTiles()[4], Qt::LeftButton);
    EXPECT_EQ(f.stack.count(), steps + 1) << "the chosen wallpaper again is a step too";

    f.expectStep("Background Type", [&] { QTest::mouseClick(panel.typePicker()->segment(1), Qt::LeftButton); });
    EXPECT_TRUE(panel.section(1)->isVisible());
    EXPECT_FALSE(panel.section(0)->isVisible());
    ASSERT_EQ(panel.gradientTiles().size(), 8u);
    EXPECT_EQ(panel.gradientTiles()[2]->accessibleName(), "Fire");
    f.expectStep("Gradient", [&] { QTest::mouseClick(panel.gradientTiles()[2], Qt::LeftButton); });
    EXPECT_EQ(model.selectedGradient().name, "Fire");
    testing::saveScreenshot(&panel, "background_panel_gradient");

    QTest::mouseClick(panel.typePicker()->segment(3), Qt::LeftButton);
    EXPECT_TRUE(panel.hiddenNote()->isVisible());
    EXPECT_EQ(panel.hiddenNote()->text(), "No background will be shown.");
    EXPECT_EQ(model.selectedGradient().name, "Fire") << "the other settings stay";
}

TEST_F(BackgroundPanelTest, AColourDragMakesOneStepPerInterval) {
    // Color is segment 2; the well shows only in that section.
    QTest::mouseClick(panel.typePicker()->segment(2), Qt::LeftButton);
    ASSERT_TRUE(panel.colorWell()->isVisible());
    panel.colorWell()->openPanel();
    QColorDialog* dialog = panel.colorWell()->panel();
    ASSERT_NE(dialog, nullptr);
    const int steps = f.stack.count();
    for (int i = 0; i < 20; ++i) {
        // Twenty moves 0.05 s apart span a second, which at the 0.25 s interval gives 4 steps; the
        // last move, i = 19, sets red 190.
        f.now += 0.05;  // a second of dragging
        dialog->setCurrentColor(QColor(10 * i, 20, 30, 200));
    }
    EXPECT_EQ(model.customBackgroundColor(), QColor(190, 20, 30, 200)) << "opacity is kept";
    EXPECT_EQ(f.stack.count(), steps + 4) << "one step per 0.25 s";
    EXPECT_EQ(f.stack.undoText(), "Background Color");
    dialog->close();
}

TEST_F(BackgroundPanelTest, ACustomImageIsTwoStepsAndStaysInTheGrid) {
    QTemporaryDir folder;
    const std::filesystem::path picture = folder.filePath(QStringLiteral("mine.png")).toStdString();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    const std::filesystem::path notAPicture = folder.filePath(QStringLiteral("notes.png")).toStdString();
    QFile(QString::fromStdString(notAPicture.string())).open(QIODevice::WriteOnly);

    // Neither a cancelled chooser nor a file that is not a readable image pushes a step or sets
    // the image; notes.png is empty.
    for (const std::optional<std::filesystem::path>& refused : {std::optional<std::filesystem::path>(), std::optional(notAPicture)}) {
        answerWith(refused);
        f.expectNoStep([&] { QTest::mouseClick(panel.customImageButton(), Qt::LeftButton); }, "cancelled or no picture");
        EXPECT_FALSE(model.customImage());
    }

    // Switched to gradient first so that choosing the picture also has to change the type, which
    // makes the second step.
    QTest::mouseClick(panel.typePicker()->segment(1), Qt::LeftButton);
    const int steps = f.stack.count();
    answerWith(picture);
    panel.chooseCustomImage();
    // One step sets the wallpaper to custom, and a later one, named Background Type, switches to
    // image.
    EXPECT_EQ(f.stack.count(), steps + 2);
    EXPECT_EQ(f.stack.undoText(), "Background Type");
    EXPECT_EQ(model.backgroundType(), BackgroundType::image);
    ASSERT_EQ(panel.imageTiles().size(), 19u);
    EXPECT_EQ(panel.imageTiles().front(), panel.customImageTile()) << "the custom picture first";
    EXPECT_TRUE(panel.customImageTile()->isChosen());
    expectReadingOrder(panel.imageTiles());
    testing::saveScreenshot(&panel, "background_panel_custom");

    // Undo runs in reverse: the type goes back first while the custom wallpaper stays, then the
    // wallpaper returns to wallpaper_1.
    f.stack.undo();
    EXPECT_EQ(model.backgroundType(), BackgroundType::gradient);
    EXPECT_EQ(model.selectedWallpaper(), "custom");
    f.stack.undo();
    EXPECT_EQ(model.selectedWallpaper(), "wallpaper_1");
    EXPECT_TRUE(model.customImage()) << "the picture is not part of undo";
    // Back on the image section the custom tile still counts, as the picture outlived both undos.
    QTest::mouseClick(panel.typePicker()->segment(0), Qt::LeftButton);
    EXPECT_EQ(panel.imageTiles().size(), 19u);
}

}  // namespace
}  // namespace kestrova
