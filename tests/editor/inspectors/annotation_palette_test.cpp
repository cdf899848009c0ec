/*
 * Checks that the annotation palette shows nine preset tiles in a fixed order, with their symbols,
 * in a two-column grid. It also checks that clicking a tile adds that preset as one undoable step
 * and selects the new annotation. The model gets a 12 s duration and a 6 s playhead first, so that
 * the Branding preset's time span can be checked against both.
 */
#include "editor/inspectors/annotation_palette.h"
#include "editor/inspectors/style_tile.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(AnnotationPaletteTest, NineTilesEachAddingItsPresetAsOneStep) {
    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    // Branding is expected to span 0 to 12 later, so the playhead at 6 shows that it ignores the
    // current time.
    model.setDuration(12);
    model.setCurrentTime(6);
    AnnotationPalette palette(model);
    palette.resize(320, 360);
    palette.show();

    const std::pair<const char*, const char*> expected[] = {
        {"Arrow", "arrow.up.right"},   {"Step", "number.circle.fill"}, {"Highlight", "highlighter"},
        {"Tip", "lightbulb.fill"},     {"Focus Box", "viewfinder"},    {"Privacy", "eye.slash.fill"},
        {"Spotlight", "flashlight.on.fill"}, {"Shortcut", "keyboard"}, {"Branding", "seal.fill"},
    };
    ASSERT_EQ(palette.tiles().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        StyleTile* tile = palette.tiles()[i];
        EXPECT_EQ(tile->text(), expected[i].first);
        EXPECT_EQ(tile->symbol(), expected[i].second);
        // Two columns; Branding alone in the first column of the last row.
        EXPECT_EQ(tile->x() > palette.width() / 2, i % 2 == 1) << expected[i].first;
    }
    // Tiles 4, 6 and 8 open the last three rows, so equal row spacing puts Branding one row pitch
    // below tile 6; e.g. rows at y 200 and 260 put it at 320.
    EXPECT_EQ(palette.tiles()[8]->y(), palette.tiles()[6]->y() + (palette.tiles()[6]->y() - palette.tiles()[4]->y()));
    testing::saveScreenshot(&palette, "annotation_palette");

    for (size_t i = 0; i < 9; ++i) {
        // Exactly one step with this title is expected for each click.
        f.expectStep("Add Annotation Preset", [&] { QTest::mouseClick(palette.tiles()[i], Qt::LeftButton); });
        EXPECT_EQ(model.annotations().size(), i + 1);
        // Each preset just added becomes the selection, so the selection moves along as the loop
        // runs.
        EXPECT_EQ(model.selectedAnnotationID(), model.annotations().back().id);
    }
    const Annotation& branding = model.annotations().back();
    EXPECT_EQ(branding.textStyle, TextAnnotationStyle::branding);
    EXPECT_EQ(branding.brandingCaption, "RECORDED WITH");
    EXPECT_EQ(branding.text, "Kestrova");
    EXPECT_EQ(branding.startTime, 0) << "the whole recording, wherever the playhead is";
    EXPECT_EQ(branding.endTime, 12);

    // The same tile twice: two annotations, one undo removes the second.
    QTest::mouseClick(palette.tiles()[1], Qt::LeftButton);
    QTest::mouseClick(palette.tiles()[1], Qt::LeftButton);
    ASSERT_EQ(model.annotations().size(), 11u);
    // Adding the same preset twice still gives each annotation its own id.
    EXPECT_NE(model.annotations()[9].id, model.annotations()[10].id);
    // Undo takes back only the last click, which leaves the ten annotations from before it.
    f.stack.undo();
    EXPECT_EQ(model.annotations().size(), 10u);
}

}  // namespace
}  // namespace kestrova
