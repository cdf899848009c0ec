/*
 * Checks what a TutorialArrowAnnotationShape builds for its click, guide and track-callout styles:
 * element sizes, the pulse and draw-on animation at chosen times, the badge label, a zero-length
 * arrow and the painted click look. arrow() fixes a horizontal red arrow from (100, 200) to (400,
 * 200) with line width 4, scale 1 and a 0.5 s entrance. Each test changes a field or two and reads
 * elements back by their part through parts().
 */
#include "overlays/overlay_pixels.h"
#include "overlays/tutorial_arrow_annotation_shape.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

using Part = TutorialArrowPart;

// Time defaults to 5, ten times the 0.5 s entrance, unless a test passes another.
TutorialArrowAnnotationShape arrow(ArrowAnnotationStyle style, double time = 5, bool reduceMotion = false) {
    TutorialArrowAnnotationShape shape;
    shape.reduceMotion = reduceMotion;
    shape.style = style;
    shape.start = {100, 200};
    shape.end = {400, 200};
    shape.color = Qt::red;
    shape.lineWidth = 4;
    shape.contentScale = 1;
    shape.time = time;
    shape.animationDuration = 0.5;
    return shape;
}

// Keeps the order in which elements() yields them, so [0] is the first element of that part.
std::vector<TutorialArrowElement> parts(const TutorialArrowAnnotationShape& shape, Part part) {
    std::vector<TutorialArrowElement> found;
    for (const TutorialArrowElement& e : shape.elements())
        if (e.part == part) found.push_back(e);
    return found;
}

// The length of a head's barbs: from its tip to its first barb's end.
double barb(const TutorialArrowElement& head) {
    // Relies on a head path that starts at its tip and goes next to a barb's end, as arrowHeadPath
    // does.
    const QPointF tip = head.path.elementAt(0);
    const QPointF barbEnd = head.path.elementAt(1);
    return std::hypot(barbEnd.x() - tip.x(), barbEnd.y() - tip.y());
}

// The path's own bounding box, without any stroke width, so a circle gives its diameter.
double diameter(const TutorialArrowElement& ring) { return ring.path.boundingRect().width(); }

// Line width 4 at scale 1: w = 4 and R = 14.
TEST(TutorialArrow, SizesForLineWidthFour) {
    const auto click = arrow(ArrowAnnotationStyle::click);
    EXPECT_DOUBLE_EQ(click.targetSize(), 14);
    const auto clickLine = parts(click, Part::line);
    ASSERT_EQ(clickLine.size(), 1u);
    // The line stops 12.6 short of the end, 0.9 of R = 14.
    EXPECT_NEAR(clickLine[0].path.currentPosition().x(), 400 - 12.6, 1e-9);
    // The barb is 12, three times the line width; its shadow is 13.7.
    EXPECT_NEAR(barb(parts(click, Part::head)[0]), 12, 1e-9);
    EXPECT_NEAR(barb(parts(click, Part::shadowHead)[0]), 13.7, 1e-9);
    EXPECT_NEAR(diameter(parts(click, Part::whiteRing)[0]), 28, 1e-9);
    EXPECT_NEAR(diameter(parts(click, Part::colourRing)[0]), 28, 1e-9);
    // The dot measures 5 here and again at line width 1, so it does not follow the width.
    EXPECT_NEAR(diameter(parts(click, Part::dot)[0]), 5, 1e-9);

    const auto track = arrow(ArrowAnnotationStyle::trackCallout);
    EXPECT_NEAR(diameter(parts(track, Part::badge)[0]), 34, 1e-9);
    EXPECT_NEAR(parts(track, Part::label)[0].fontSize, 15.64, 1e-9);
    EXPECT_NEAR(barb(parts(track, Part::head)[0]), 12.4, 1e-9);
    // The track callout's line stops 10.92 short of the end, closer to it than the click's 12.6.
    EXPECT_NEAR(parts(track, Part::line)[0].path.currentPosition().x(), 400 - 10.92, 1e-9);

    // Below 1 the line width is drawn as 1, and every size follows.
    auto thin = arrow(ArrowAnnotationStyle::click);
    thin.lineWidth = 0.2;
    EXPECT_DOUBLE_EQ(thin.strokeWidth(), 1);
    // At stroke width 1 the barb is 3, still three times the width.
    EXPECT_NEAR(barb(parts(thin, Part::head)[0]), 3, 1e-9);
    EXPECT_NEAR(diameter(parts(thin, Part::dot)[0]), 5, 1e-9);
}

TEST(TutorialArrow, PulseAtTimeZeroWithAndWithoutReduceMotion) {
    const double R = 14;
    struct Ring {
        double diameter;
        double opacity;
    };
    const auto rings = [](const TutorialArrowAnnotationShape& shape, Part part) {
        std::vector<Ring> found;
        for (const TutorialArrowElement& e : parts(shape, part)) found.push_back({diameter(e), e.color.alphaF()});
        return found;
    };
    const auto expectRings = [](const std::vector<Ring>& actual, const std::vector<Ring>& expected, const char* name) {
        ASSERT_EQ(actual.size(), expected.size()) << name;
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].diameter, expected[i].diameter, 0.02) << name << " ring " << i;
            EXPECT_NEAR(actual[i].opacity, expected[i].opacity, 0.005) << name << " ring " << i;
        }
    };

    const auto guide = arrow(ArrowAnnotationStyle::guide, 0);
    // Halfway through the pulse at 1.32 s.
    EXPECT_DOUBLE_EQ(guide.pulse(1.32), 0.5);
    EXPECT_TRUE(parts(guide, Part::line).empty()) << "the guide has not drawn on yet";
    EXPECT_TRUE(parts(guide, Part::head).empty());
    expectRings(rings(guide, Part::targetRing), {{1.31 * R, 0.2}}, "guide");
    // The click's two expanding rings are at different points of their growth, so the larger one
    // is fainter.
    expectRings(rings(arrow(ArrowAnnotationStyle::click, 0), Part::expandingRing),
                {{1.54 * R, 0.34}, {2.7555 * R, 0.1972}}, "click");

    const auto stillGuide = arrow(ArrowAnnotationStyle::guide, 0, true);
    // With reduceMotion the line ends on the end point at time 0, with no draw-on.
    EXPECT_EQ(parts(stillGuide, Part::line)[0].path.currentPosition(), QPointF(400, 200)) << "fully drawn";
    EXPECT_NEAR(barb(parts(stillGuide, Part::head)[0]), 12.8, 1e-9) << "no pop, no pulse";
    expectRings(rings(stillGuide, Part::targetRing), {{1.24 * R, 0.16}}, "still guide");
    expectRings(rings(arrow(ArrowAnnotationStyle::click, 0, true), Part::expandingRing),
                {{2.09 * R, 0.22}, {2.09 * R, 0.22}}, "still click");
    expectRings(rings(arrow(ArrowAnnotationStyle::trackCallout, 0, true), Part::targetRing), {{1.2 * R, 0.22}},
                "still track");

    // Heads appear once the guide has drawn past 8 %, 22 % larger at first.
    auto drawingOn = arrow(ArrowAnnotationStyle::guide, 0.05);
    EXPECT_TRUE(parts(drawingOn, Part::head).empty());
    // At 0.05 s no head exists; at 0.1 s the head has a barb longer than 14.08, over 1.1 times the
    // resting 12.8.
    drawingOn.time = 0.1;
    ASSERT_EQ(parts(drawingOn, Part::head).size(), 1u);
    EXPECT_GT(barb(parts(drawingOn, Part::head)[0]), 12.8 * 1.1);
    // No entrance duration still draws on, within 0.2 s.
    auto instant = arrow(ArrowAnnotationStyle::guide, 0.2);
    instant.animationDuration = 0;
    // A zero duration still reaches full progress by 0.2 s.
    EXPECT_DOUBLE_EQ(instant.progress(), 1);
}

TEST(TutorialArrow, BadgeLabelAndCollapsedArrow) {
    // A blank label shows as 1, other labels are trimmed and cut to four user-perceived
    // characters, and an emoji with its skin-tone modifier counts as one.
    const std::vector<std::pair<QString, QString>> labels = {
        {" \n ", "1"}, {"12345", "1234"}, {"  7  ", "7"}, {"👍🏽👍🏽👍🏽👍🏽👍🏽", "👍🏽👍🏽👍🏽👍🏽"}};
    for (const auto& [text, shown] : labels) {
        auto track = arrow(ArrowAnnotationStyle::trackCallout);
        track.labelText = text;
        EXPECT_EQ(track.badgeLabel(), shown) << text.toStdString();
    }

    // Start and end at one point: the click line ends there and the heads
    // point right.
    auto collapsed = arrow(ArrowAnnotationStyle::click);
    collapsed.end = collapsed.start;
    EXPECT_EQ(parts(collapsed, Part::line)[0].path.currentPosition(), collapsed.start);
    const QPainterPath head = parts(collapsed, Part::head)[0].path;
    // The barb's end lies left of the tip, and the two barbs are symmetric about the tip's y, so
    // the head points right.
    EXPECT_LT(head.elementAt(1).x, head.elementAt(0).x);
    EXPECT_NEAR(head.elementAt(1).y + head.elementAt(2).y, 2 * head.elementAt(0).y, 1e-9);
}

// The click look's coloured ring lies R from the end, its dot on the end.
TEST(TutorialArrow, ClickPixels) {
    // Reduced motion at time 0 gives a still frame, so exact pixels can be tested.
    const auto click = arrow(ArrowAnnotationStyle::click, 0, true);
    const QImage image = testing::paintedImage({500, 400}, [&](QPainter& p) { click.paint(p); });
    EXPECT_EQ(image.pixel(400, 200), qRgb(255, 0, 0)) << "dot";
    // 14 below the end, R away, the coloured ring; 7 below, nothing is drawn.
    EXPECT_EQ(image.pixel(400, 214), qRgb(255, 0, 0)) << "coloured ring";
    EXPECT_EQ(qAlpha(image.pixel(400, 207)), 0) << "between dot and ring";
}

}  // namespace
}  // namespace kestrova
