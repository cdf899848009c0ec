/*
 * Tests the crop geometry functions and the CropDrag state that uses them. Regions are fractions 0
 * to 1 of the frame, and points are in frame points. `handleAt` picks a zone from a point.
 * `adjustedRegion` moves that zone's edges and clamps them to the frame with a 0.1 minimum size.
 * `newRegion` turns a drawn rectangle into a region. CropDrag keeps the handle and crop seen at
 * the press, so every later `changed` call counts from the press rather than from the crop passed
 * in.
 */
#include "editor/panels/crop_drag.h"
#include "records/video_crop_region.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace crop_geometry;

// SCOPED_TRACE labels any failure with the case's description.
void expectRegion(const VideoCropRegion& actual, const VideoCropRegion& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(CropGeometryTest, CentredCropsOfTheCanvasRatio) {
    // 1920 × 1080 cut to a square keeps 1080 / 1920 = 0.5625 of the width, starting at (1 −
    // 0.5625) / 2 = 0.21875. 1080 × 1920 cut to 16:9 keeps 607.5 / 1920 = 0.31640625 of the
    // height, starting at 0.341796875.
    expectRegion(centeredCrop(1920, 1080, 1), {0.21875, 0, 0.5625, 1}, "a wide source cut to a square");
    expectRegion(centeredCrop(1080, 1920, 16.0 / 9), {0, 0.341796875, 1, 0.31640625}, "a tall source cut to 16:9");
    expectRegion(centeredCrop(1920, 1080, 16.0 / 9), {0, 0, 1, 1}, "the same ratio keeps the frame");
    // A zero width gives back the whole frame instead of dividing by zero.
    expectRegion(centeredCrop(0, 1080, 1), {0, 0, 1, 1}, "an unknown size keeps the frame");
}

TEST(CropGeometryTest, HandlesAdjustOnlyTheirOwnEdges) {
    struct Case {
        const char* what;
        DragHandle handle;
        VideoCropRegion initial;
        double dx, dy;
        VideoCropRegion expected;
    };
    const VideoCropRegion square{0.2, 0.2, 0.5, 0.5};
    // From the square spanning 0.2 to 0.7: a move of +0.3 from x 0.4 stops at x 0.5 so the right
    // edge sits at 1. A left edge pushed to 0.8 stops at 0.6, leaving the 0.1 minimum. A top edge
    // pushed to −0.3 stops at 0. A top-right corner moved by (0.1, 0.1) gives top 0.3 and right
    // 0.8.
    for (const Case& c : {
             Case{"a move stops at the side, keeping its size", DragHandle::move, {0.4, 0.2, 0.5, 0.5}, 0.3, 0,
                  {0.5, 0.2, 0.5, 0.5}},
             Case{"the left edge stops 0.1 short of the right", DragHandle::left, square, 0.6, 0, {0.6, 0.2, 0.1, 0.5}},
             Case{"a corner past the opposite one", DragHandle::bottomRight, square, -0.8, -0.8, {0.2, 0.2, 0.1, 0.1}},
             Case{"the top edge stops at the frame", DragHandle::top, square, 0, -0.5, {0.2, 0, 0.5, 0.7}},
             Case{"a corner moves two edges", DragHandle::topRight, square, 0.1, 0.1, {0.2, 0.3, 0.6, 0.4}},
         }) {
        expectRegion(adjustedRegion(c.handle, c.initial, c.dx, c.dy), c.expected, c.what);
    }
}

TEST(CropGeometryTest, ZonesPreferCornersOverEdgesOverMoving) {
    const QSizeF frame(400, 300);
    const QRectF crop(100, 100, 200, 100);
    struct Case {
        QPointF point;
        std::optional<DragHandle> handle;
    };
    // The crop spans x 100 to 300 and y 100 to 200. Edge bands lie inside the crop, about 10 deep.
    // Corners reach a few points outside and about 24 inside, so (200, 99), one point above the
    // top edge, hits nothing.
    for (const Case& c : {Case{{95, 95}, DragHandle::topLeft},          // 6 pt outside the corner
                          Case{{123, 123}, DragHandle::topLeft},        // 24 pt into the crop
                          Case{{200, 110}, DragHandle::top},
                          Case{{200, 190}, DragHandle::bottom},
                          Case{{290, 150}, DragHandle::right},
                          Case{{200, 150}, DragHandle::move},
                          Case{{93, 95}, std::nullopt},                 // beyond the corner's reach
                          Case{{200, 99}, std::nullopt}}) {             // beside an edge
        EXPECT_EQ(handleAt(c.point, crop, frame), c.handle) << c.point.x() << ", " << c.point.y();
    }
    // On a crop thinner than a band the bands move back into the frame, and
    // the corners still win where they overlap them.
    const QRectF thin(390, 100, 10, 100);
    EXPECT_EQ(handleAt({385, 150}, thin, frame), DragHandle::left);
    EXPECT_EQ(handleAt({392, 102}, thin, frame), DragHandle::topLeft);
}

TEST(CropGeometryTest, DrawnRectanglesGrowToTheSmallestSide) {
    const QSizeF frame(400, 300);
    // A 2 × 2 drag is below the 3-point minimum and yields no region.
    EXPECT_FALSE(newRegion({100, 100}, {102, 102}, frame)) << "under 3 points";
    // 16 points is 0.04 of the width, which grows to the 0.1 minimum. Starting at 0.95 it would
    // pass the frame, so it shifts back to x 0.9. The height is 120 / 300 = 0.4 from y 30 / 300 =
    // 0.1.
    expectRegion(*newRegion({380, 30}, {396, 150}, frame), {0.9, 0.1, 0.1, 0.4}, "95% to 99% of the width");
    // The corners are ordered first: (100, 60) to (300, 240) gives 0.25, 0.2, 200 / 400 = 0.5 and
    // 180 / 300 = 0.6.
    expectRegion(*newRegion({300, 240}, {100, 60}, frame), {0.25, 0.2, 0.5, 0.6}, "drawn backwards");
    // A frame one point wide cannot hold a drawn rectangle, so no region is returned.
    EXPECT_FALSE(newRegion({0, 0}, {100, 100}, {1, 300})) << "a frame of one point";
}

TEST(CropDragTest, EveryChangeCountsFromThePress) {
    const QSizeF frame(400, 300);
    // Declared the default-constructed VideoCropRegion below, which the crop window test treats as
    // the full frame.
    const VideoCropRegion stored{0.2, 0.2, 0.5, 0.5};  // (80, 60) to (280, 210)
    CropDrag drag;
    const QPointF press(180, 130);

    // With the current point equal to the press, the call only picks the handle: (180, 130) is
    // inside the crop, so the handle is move. It shows the closed hand and writes nothing.
    CropDrag::Change change = drag.changed(press, press, frame, stored);
    EXPECT_EQ(drag.dragging(), DragHandle::move);
    EXPECT_EQ(change.cursor, CropCursor::closedHand) << "a press shows the handle's pointer";
    EXPECT_FALSE(change.write);
    // A displacement of (1, 0.5) stays under the 1.5-point threshold, so nothing is written.
    EXPECT_FALSE(drag.changed(press, press + QPointF(1, 0.5), frame, stored).write) << "under 1.5 points";

    // The passed crop differs, but the result starts from the crop at the press: 0.2 + 40 / 400 =
    // 0.3 and 0.2 + 30 / 300 = 0.3.
    change = drag.changed(press, press + QPointF(40, 30), frame, {0.6, 0.1, 0.3, 0.3});
    expectRegion(*change.write, {0.3, 0.3, 0.5, 0.5}, "from the crop at the press, not the stored one");
    change = drag.changed(press, press, frame, *change.write);
    expectRegion(*change.write, stored, "back at the press point the crop is as before the drag");
    // 1.5 points down is 1.5 / 300 = 0.005 of the height.
    change = drag.changed(press, press + QPointF(0, 1.5), frame, {0.3, 0.3, 0.5, 0.5});
    expectRegion(*change.write, {0.2, 0.205, 0.5, 0.5}, "1.5 points is a change");
    // `ended` clears the handle and returns the arrow cursor.
    EXPECT_EQ(drag.ended(), CropCursor::arrow);
    EXPECT_FALSE(drag.dragging());

    // A press outside every zone does nothing, even across the crop.
    EXPECT_FALSE(drag.changed({10, 10}, {180, 130}, frame, stored).write);
    EXPECT_FALSE(drag.changed({10, 10}, {200, 150}, frame, stored).write);
    drag.ended();

    // On the full frame a drag inside draws a new rectangle from 3 points.
    const VideoCropRegion full;
    // On the full frame, a press away from the sides starts drawing a new rectangle. Under 3
    // points it shows the open hand and writes nothing.
    change = drag.changed({100, 100}, {102, 101}, frame, full);
    EXPECT_EQ(change.cursor, CropCursor::openHand);
    EXPECT_FALSE(change.write);
    change = drag.changed({100, 100}, {300, 250}, frame, full);
    EXPECT_EQ(change.cursor, CropCursor::crosshair);
    // (100, 100) to (300, 250) in a 400 × 300 frame gives 0.25, 1/3, 0.5 and 0.5.
    expectRegion(*change.write, {0.25, 1.0 / 3, 0.5, 0.5}, "the drawn rectangle");
    drag.ended();
    // (5, 150) is in the full frame's left band, so moving 55 points shifts the left edge to 55 /
    // 400.
    change = drag.changed({5, 150}, {60, 150}, frame, full);
    EXPECT_EQ(change.cursor, CropCursor::resizeLeftRight) << "near a side of the full frame the side moves";
    expectRegion(*change.write, {55.0 / 400, 0, 1 - 55.0 / 400, 1}, "the left edge");
}

}  // namespace
}  // namespace kestrova
