/*
 * Checks the exact elements of two path builders: the tutorial arrow head and the open arch from
 * curvedCornerRectPath. Each expected element is an Element with its type and point, and
 * expectElements compares the built path against that list one element at a time, within 1e-9.
 */
#include "overlays/curved_corner_rect_path.h"
#include "overlays/tutorial_arrow_head_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrova {
namespace {

struct Element {
    QPainterPath::ElementType type;
    double x;
    double y;
};

void expectElements(const QPainterPath& path, const std::vector<Element>& expected) {
    // An assertion rather than an expectation, so a count mismatch ends the test before
    // expected[i] is read past its end.
    ASSERT_EQ(path.elementCount(), int(expected.size()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        EXPECT_EQ(e.type, expected[size_t(i)].type) << "element " << i;
        EXPECT_NEAR(e.x, expected[size_t(i)].x, 1e-9) << "element " << i;
        EXPECT_NEAR(e.y, expected[size_t(i)].y, 1e-9) << "element " << i;
    }
}

TEST(OverlayPaths, ArrowHeadOpensSeventyTwoDegreesBehindItsTip) {
    using T = QPainterPath::ElementType;
    // Pointing right (angle 0) from (100, 50), barbs 10 long at ±36 degrees.
    const double c = 10 * std::cos(M_PI / 5);
    // c and s are the backward offsets of each barb: at angle 0 both barbs end 10 cos 36° ≈ 8.09
    // left of the tip, 10 sin 36° ≈ 5.88 below and above it, and the path returns to the tip.
    const double s = 10 * std::sin(M_PI / 5);
    expectElements(TutorialArrowHeadShape::arrowHeadPath({100, 50}, 0, 10),
                   {{T::MoveToElement, 100, 50}, {T::LineToElement, 100 - c, 50 + s},
                    {T::LineToElement, 100 - c, 50 - s}, {T::LineToElement, 100, 50}});
    // Pointing down (angle π/2 with y down): the barbs trail above the tip.
    const QPainterPath down = TutorialArrowHeadShape{{20, 30}, M_PI / 2, 8}.path(QRectF(0, 0, 500, 500));
    // With y pointing down, the first barb lies at angle π/2 − π/5 behind the tip, so both its
    // coordinates are subtracted from the tip's.
    EXPECT_NEAR(down.elementAt(1).x, 20 - 8 * std::cos(M_PI / 2 - M_PI / 5), 1e-9);
    EXPECT_NEAR(down.elementAt(1).y, 30 - 8 * std::sin(M_PI / 2 - M_PI / 5), 1e-9);
    EXPECT_NEAR(down.elementAt(2).x, 20 - 8 * std::cos(M_PI / 2 + M_PI / 5), 1e-9);
    EXPECT_LT(down.elementAt(2).y, 30);
}

// In the 100 × 200 rectangle from (10, 20), the legs stand at x 39 and 81, run from y 176 up to
// 104 and are joined by one cubic with control points at y 54. The path ends on a LineTo and is
// never closed.
TEST(OverlayPaths, MagnetArchIsAnOpenPathInItsRectangle) {
    using T = QPainterPath::ElementType;
    // Rectangle at (10, 20), 100 × 200.
    expectElements(curvedCornerRectPath(QRectF(10, 20, 100, 200)),
                   {{T::MoveToElement, 39, 176},
                    {T::LineToElement, 39, 104},
                    {T::CurveToElement, 39, 54},
                    {T::CurveToDataElement, 81, 54},
                    {T::CurveToDataElement, 81, 104},
                    {T::LineToElement, 81, 176}});
}

}  // namespace
}  // namespace kestrova
