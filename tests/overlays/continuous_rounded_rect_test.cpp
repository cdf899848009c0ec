#include "overlays/continuous_rounded_rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// The largest change of direction between neighbouring points of the outline.
double largestTurn(const QPainterPath& path) {
    double largest = 0;
    constexpr int samples = 4000;
    double previous = path.angleAtPercent(0);
    for (int i = 1; i <= samples; ++i) {
        const double angle = path.angleAtPercent(double(i) / samples);
        double turn = std::abs(angle - previous);
        turn = std::min(turn, 360 - turn);
        largest = std::max(largest, turn);
        previous = angle;
    }
    return largest;
}

TEST(ContinuousRoundedRect, EasesCircularCornersIntoLongerStraightEdges) {
    const QPainterPath path = continuousRoundedRectPath(QRectF(0, 0, 200, 100), 20);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 200, 100));
    // The middle of each corner is the circle of radius 20 tangent to both edges.
    const QPointF centre(180, 20);
    const QPointF diagonal(std::cos(M_PI / 4), -std::sin(M_PI / 4));
    EXPECT_TRUE(path.contains(centre + diagonal * 19.5));
    EXPECT_FALSE(path.contains(centre + diagonal * 20.5));
    // The curve leaves the edge 1.6 radii from the corner (a circular corner
    // would leave it at 1 radius) and bends in gradually.
    EXPECT_TRUE(path.contains(QPointF(167, 0.2)));
    EXPECT_FALSE(path.contains(QPointF(184, 0.2)));
    EXPECT_TRUE(path.contains(QPointF(3, 50)));
    EXPECT_FALSE(path.contains(QPointF(1.5, 1.5)));
    // No kinks anywhere: the direction turns by small steps all the way round.
    EXPECT_LT(largestTurn(path), 2.0);
}

TEST(ContinuousRoundedRect, ShrinksTheCornersOfSmallRectanglesToACapsule) {
    const QPainterPath capsule = continuousRoundedRectPath(QRectF(0, 0, 100, 20), 30);
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 100, 20));
    // Plain semicircular ends of radius 10.
    const QPointF end(10 - 10 * std::cos(M_PI / 4), 10 - 10 * std::sin(M_PI / 4));
    EXPECT_TRUE(capsule.contains(end + QPointF(0.4, 0.4)));
    EXPECT_FALSE(capsule.contains(end - QPointF(0.4, 0.4)));
    EXPECT_LT(largestTurn(capsule), 2.0);

    // Between the two: the easing shrinks first, the radius stays.
    const QPainterPath tight = continuousRoundedRectPath(QRectF(0, 0, 200, 40), 15);
    EXPECT_TRUE(tight.contains(QPointF(185 + 15 * std::cos(M_PI / 4) - 0.5, 15 - 15 * std::sin(M_PI / 4) + 0.5)));
    EXPECT_LT(largestTurn(tight), 2.0);

    QPainterPath square;
    square.addRect(QRectF(5, 5, 10, 10));
    EXPECT_EQ(continuousRoundedRectPath(QRectF(5, 5, 10, 10), 0), square);
}

}  // namespace
}  // namespace kestrova
