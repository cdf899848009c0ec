#include "editor/model/editor_view_model.h"

#include <QUndoStack>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// The corner presets place the picture-in-picture 5 % in from the window's
// edges; Custom leaves it where it was. Each choice is one undo step.
TEST(EditorDualVideoTest, PipPositionPresets) {
    QUndoStack stack;
    EditorViewModel model;
    model.setUndoManager(&stack);
    const QPointF start = model.dualVideoSettings().pipCustomPosition;
    struct Case {
        DualVideoPipPosition position;
        QPointF centre;
    };
    const Case cases[] = {
        {DualVideoPipPosition::custom, start},
        {DualVideoPipPosition::topLeft, {0.05, 0.05}},
        {DualVideoPipPosition::topRight, {0.95, 0.05}},
        {DualVideoPipPosition::bottomLeft, {0.05, 0.95}},
        {DualVideoPipPosition::bottomRight, {0.95, 0.95}},
        {DualVideoPipPosition::custom, {0.95, 0.95}},
    };
    for (const Case& c : cases) {
        model.setDualVideoPipPosition(c.position);
        EXPECT_EQ(model.dualVideoSettings().pipPosition, c.position);
        EXPECT_EQ(model.dualVideoSettings().pipCustomPosition, c.centre) << enumText(c.position).data();
    }
    EXPECT_EQ(stack.count(), 6);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Change Position"));
    stack.undo();
    EXPECT_EQ(model.dualVideoSettings().pipPosition, DualVideoPipPosition::bottomRight);
}

}  // namespace
}  // namespace kestrova
