/*
 * Checks the region_geometry helpers that size, resize, move and ratio-lock a selection, using
 * hand-worked rectangles in normalized 0..1 units of the display. It then drives a real
 * RegionSelectionOverlay with simulated mouse presses. The fixture gives the overlay a committed
 * rectangle and a callback that appends each reported rectangle to a vector, so tests can count
 * the reports and read them.
 */
#include "recorder_ui/region_selection_overlay.h"

#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace kestrova {
namespace {

using region_geometry::Corner;

// Compares each coordinate with a tolerance of 1e-9, because expected values such as 0.5 / (7.0 /
// 3.0) come out of floating-point arithmetic and rarely match bit for bit.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

struct CreationCase {
    QPointF press;
    QPointF current;
    // std::nullopt means no lock; with 16/9 a bare click gives 0.08 wide and 0.08 / (16/9) = 0.045
    // high.
    std::optional<double> ratio;  // normalized ratio
    QRectF expected;
};

TEST(RegionGeometry, CreationRectFollowsTheSizingRule) {
    // In the ratio cases the longer side of the drag leads: a drag 0.1 wide and 0.8 high gives a
    // height of 0.8 and a width of 0.8 × 9/16 = 0.45. A drag 0.5 wide, reaching the edge, gives a
    // width of 0.5 and a height of 0.5 / (7/3) ≈ 0.214.
    const CreationCase cases[] = {
        // A click makes the minimum region; near the edge, the room that is left.
        {{0.2, 0.2}, {0.2, 0.2}, std::nullopt, {0.2, 0.2, 0.08, 0.08}},
        {{0.95, 0.5}, {0.95, 0.5}, std::nullopt, {0.95, 0.5, 0.05, 0.08}},
        {{0.2, 0.2}, {0.2, 0.2}, 16.0 / 9.0, {0.2, 0.2, 0.08, 0.045}},
        // Dragging up and left.
        {{0.6, 0.6}, {0.3, 0.5}, std::nullopt, {0.3, 0.5, 0.3, 0.1}},
        // The current point is clamped to the edge.
        {{0.5, 0.5}, {1.0, 1.0}, std::nullopt, {0.5, 0.5, 0.5, 0.5}},
        // The height leads, or the width.
        {{0.1, 0.1}, {0.2, 0.9}, 9.0 / 16.0, {0.1, 0.1, 0.45, 0.8}},
        {{0.1, 0.5}, {0.9, 0.6}, 16.0 / 9.0, {0.1, 0.5, 0.8, 0.45}},
        {{0.5, 0.1}, {1.0, 0.2}, 7.0 / 3.0, {0.5, 0.1, 0.5, 0.5 / (7.0 / 3.0)}},
    };
    for (const CreationCase& c : cases) {
        // The table has no case names, so each failure is labelled with its press and current
        // points.
        SCOPED_TRACE(testing::Message() << c.press.x() << "," << c.press.y() << " -> " << c.current.x() << ","
                                        << c.current.y());
        expectRect(region_geometry::creationRect(c.press, c.current, c.ratio), c.expected);
    }
}

// The corner opposite the handle stays put. A zero-length drag of the top-left handle gives the
// 0.08 minimum ending at the old bottom-right, 0.6 − 0.08 = 0.52. With a 16/9 lock clamped at the
// right edge, the width is 0.5 and the height is 0.5 / (16/9) = 0.28125.
TEST(RegionGeometry, ResizeKeepsTheAnchorAndNeverFlips) {
    expectRect(region_geometry::resizedRect(Corner::bottomRight, {0.2, 0.2, 0.4, 0.4}, {0.1, 0.1}, std::nullopt),
               {0.2, 0.2, 0.1, 0.1});
    expectRect(region_geometry::resizedRect(Corner::topLeft, {0.2, 0.2, 0.4, 0.4}, {0.6, 0.6}, std::nullopt),
               {0.52, 0.52, 0.08, 0.08});
    expectRect(region_geometry::resizedRect(Corner::bottomRight, {0.5, 0.5, 0.1, 0.1}, {1.0, 1.0}, 16.0 / 9.0),
               {0.5, 0.5, 0.5, 0.5 / (16.0 / 9.0)});
}

TEST(RegionGeometry, MovingStopsAtTheEdges) {
    // The size never changes: shifting x from 0.3 by 0.9 would put the right edge at 1.7, so x
    // stops at 1 − 0.5 = 0.5. The negative shift stops at the origin.
    expectRect(region_geometry::movedRect({0.3, 0.2, 0.5, 0.3}, {0.9, 0}), {0.5, 0.2, 0.5, 0.3});
    expectRect(region_geometry::movedRect({0.3, 0.2, 0.5, 0.3}, {-0.9, -0.5}), {0, 0, 0.5, 0.3});
}

TEST(RegionGeometry, TheLockIsARatioOfDisplayPixels) {
    // On a 1920 x 1080 display a 16:9 lock is a square in normalized units,
    // and what is drawn has 16:9 pixels.
    const std::optional<double> lock = region_geometry::normalizedRatio(16.0 / 9.0, 1920.0 / 1080.0);
    ASSERT_TRUE(lock);
    EXPECT_NEAR(*lock, 1.0, 1e-12);
    const QRectF drawn = region_geometry::creationRect({0.1, 0.1}, {0.5, 0.3}, lock);
    // Converts the drawn normalized size back to pixels of the 1920 × 1080 display to show that
    // the lock holds in pixels, not in normalized units.
    EXPECT_NEAR(drawn.width() * 1920 / (drawn.height() * 1080), 16.0 / 9.0, 1e-9);
    // Without a pixel ratio there is no lock, whatever the display's shape.
    EXPECT_FALSE(region_geometry::normalizedRatio(std::nullopt, 1.5));
}

class OverlayFixture : public testing::Test {
protected:
    OverlayFixture()
        : overlay(QRectF(0.25, 0.25, 0.5, 0.5), std::nullopt, [this](QRectF rect) { reports.push_back(rect); }) {
        // At 400 × 200 a normalized x maps to x × 400 pixels and a y to y × 200; at() truncates to
        // whole pixels.
        overlay.resize(400, 200);
        overlay.show();
    }
    QPoint at(double x, double y) const { return QPoint(int(x * 400), int(y * 200)); }

    // Declared before the overlay so that it is built first and destroyed last, since the
    // overlay's callback appends to it.
    std::vector<QRectF> reports;
    RegionSelectionOverlay overlay;
};

TEST_F(OverlayFixture, ADragReportsOnceOnRelease) {
    // Draw a new region outside the current one.
    QTest::mousePress(&overlay, Qt::LeftButton, {}, at(0.05, 0.05));
    QTest::mouseMove(&overlay, at(0.15, 0.2));
    EXPECT_TRUE(reports.empty());
    // While dragging, the overlay shows the rectangle in progress but does not report it.
    expectRect(overlay.displayedRect(), {0.05, 0.05, 0.1, 0.15});
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at(0.15, 0.2));
    ASSERT_EQ(reports.size(), 1u);
    // The size is 0.15 − 0.05 = 0.1 by 0.2 − 0.05 = 0.15, above the 0.08 minimum, so it is taken
    // unchanged.
    expectRect(reports[0], {0.05, 0.05, 0.1, 0.15});
    // Until the owner passes it back, the committed rectangle is drawn.
    expectRect(overlay.displayedRect(), {0.25, 0.25, 0.5, 0.5});
}

TEST_F(OverlayFixture, PressesInsideMoveAndOnHandlesResize) {
    QTest::mousePress(&overlay, Qt::LeftButton, {}, at(0.5, 0.5));
    QTest::mouseMove(&overlay, at(0.6, 0.5));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at(0.6, 0.5));
    ASSERT_EQ(reports.size(), 1u);
    // A press inside the committed rectangle moves it: a 0.1 shift to the right gives x = 0.35.
    expectRect(reports[0], {0.35, 0.25, 0.5, 0.5});

    // On the bottom-right handle, just inside the region.
    QTest::mousePress(&overlay, Qt::LeftButton, {}, at(0.75, 0.75) - QPoint(3, 3));
    // The handle press lands 3 px inside the corner at (300, 150). The resize starts from the
    // committed rectangle, not the moved one that was reported, because the report was never
    // passed back. So the top-left stays at 0.25 and the size is 0.9 − 0.25 = 0.65.
    QTest::mouseMove(&overlay, at(0.9, 0.9));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at(0.9, 0.9));
    ASSERT_EQ(reports.size(), 2u);
    expectRect(reports[1], {0.25, 0.25, 0.65, 0.65});
}

}  // namespace
}  // namespace kestrova
