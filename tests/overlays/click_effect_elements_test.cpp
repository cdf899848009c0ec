#include "overlays/click_effect_elements.h"

#include "overlays/overlay_pixels.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

namespace kestrova {
namespace {

using testing::paintedImage;

TEST(ClickEffectProgress, RunsHalfASecondFromTheClickAndNeverBeforeIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double click, now;
        std::optional<double> progress;
    } cases[] = {
        {1.0, 1.0, 0.0},
        {1.0, 1.25, 0.5},
        {1.0, 1.4999, 0.9998},
        {1.0, 1.5, std::nullopt},   // exactly half a second old: gone
        {1.0, 0.9, std::nullopt},   // a click later than the frame has no effect yet
        {nan, 1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> p = clickEffectProgress(c.click, c.now);
        ASSERT_EQ(p.has_value(), c.progress.has_value()) << c.click << " at " << c.now;
        if (p) {
            EXPECT_NEAR(*p, *c.progress, 1e-9);
        }
    }
}

TEST(ClickEffectElements, EchoRingsStartStaggeredAndVisible) {
    const double s = 1.5;
    const auto start = clickEffectElements(CursorClickEffect::echo, 0, s);
    ASSERT_EQ(start.size(), 3u);
    const double diameters[] = {40, 66, 92};
    const double opacities[] = {0.8, 0.62, 0.44};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(start[size_t(i)].shape, ClickEffectElement::Shape::ring);
        EXPECT_DOUBLE_EQ(start[size_t(i)].diameter, diameters[i] * s);
        EXPECT_DOUBLE_EQ(start[size_t(i)].opacity, opacities[i]);
        EXPECT_DOUBLE_EQ(start[size_t(i)].lineWidth, 4 * s);
    }
    // Halfway, ring 2 has run 0.18 of the effect; ring 0 has grown by 62.
    const auto half = clickEffectElements(CursorClickEffect::echo, 0.5, s);
    EXPECT_DOUBLE_EQ(half[0].diameter, (40 + 62) * s);
    EXPECT_NEAR(half[2].diameter, (40 + 124 * 0.18 + 52) * s, 1e-9);
    EXPECT_NEAR(half[2].opacity, 0.44 * 0.82, 1e-9);
    // The line width floor of 1.5 is not scaled.
    EXPECT_DOUBLE_EQ(clickEffectElements(CursorClickEffect::echo, 0.9, 0.2)[0].lineWidth, 1.5);
}

TEST(ClickEffectElements, BurstDotsGoOutwardAndShrink) {
    const double s = 2;
    const auto start = clickEffectElements(CursorClickEffect::burst, 0, s);
    ASSERT_EQ(start.size(), 9u);
    EXPECT_DOUBLE_EQ(start[0].diameter, 28 * s);
    EXPECT_DOUBLE_EQ(start[0].opacity, 0.35);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_DOUBLE_EQ(start[size_t(i)].diameter, 14 * s);
        EXPECT_NEAR(std::hypot(start[size_t(i)].offset.x(), start[size_t(i)].offset.y()), 20 * s, 1e-9);
    }
    // Dot 0 to the right; with y downward dot 2 lies below: clockwise on screen.
    EXPECT_NEAR(start[1].offset.x(), 40, 1e-9);
    EXPECT_NEAR(start[3].offset.y(), 40, 1e-9);

    const auto end = clickEffectElements(CursorClickEffect::burst, 0.999, s);
    EXPECT_GT(end[1].diameter, 8 * s);
    EXPECT_LT(end[1].diameter, 8.01 * s);
    EXPECT_LT(end[1].offset.x(), 54 * s);
    EXPECT_GT(end[1].offset.x(), 53.9 * s);
}

// Alpha of the painted effect at a distance from the click, to the right.
int alphaAt(const QImage& image, QPointF centre, double dx, double dy = 0) {
    return qAlpha(image.pixel(int(std::floor(centre.x() + dx)), int(std::floor(centre.y() + dy))));
}

TEST(PaintClickEffect, DrawsRingsAndDiscsAtTheirDiametersAndOpacities) {
    const QPointF c(200.5, 200.5);  // a pixel centre, so radii land on pixel centres
    auto paint = [&](CursorClickEffect effect, double p, double s) {
        return paintedImage(QSize(400, 400), [&](QPainter& painter) {
            paintClickEffect(painter, effect, c, p, s, QColor(255, 0, 0));
        });
    };

    // ring: diameter 50s, line width 4s, fading with p.
    const QImage ring = paint(CursorClickEffect::ring, 0, 2);
    EXPECT_EQ(alphaAt(ring, c, 50), 255);
    EXPECT_EQ(alphaAt(ring, c, 0, -50), 255);
    EXPECT_EQ(alphaAt(ring, c, 45), 0);
    EXPECT_EQ(alphaAt(ring, c, 55), 0);
    EXPECT_EQ(alphaAt(ring, c, 0), 0);
    EXPECT_NEAR(alphaAt(paint(CursorClickEffect::ring, 0.5, 2), c, 50), 128, 2);

    // echo at p = 0: three rings at radii 20s, 33s, 46s with opacities 0.8, 0.62, 0.44.
    const QImage echo = paint(CursorClickEffect::echo, 0, 2);
    EXPECT_NEAR(alphaAt(echo, c, 40), 204, 2);
    EXPECT_NEAR(alphaAt(echo, c, 66), 158, 2);
    EXPECT_NEAR(alphaAt(echo, c, 92), 112, 2);
    EXPECT_EQ(alphaAt(echo, c, 53), 0);

    // flash: a disc of diameter 80s at 0.6 opacity.
    const QImage flash = paint(CursorClickEffect::flash, 0, 1);
    EXPECT_NEAR(alphaAt(flash, c, 0), 153, 2);
    EXPECT_NEAR(alphaAt(flash, c, 38), 153, 2);
    EXPECT_EQ(alphaAt(flash, c, 42), 0);

    // pulse: a faint disc (0.24) under a ring of diameter 44s.
    const QImage pulse = paint(CursorClickEffect::pulse, 0, 1);
    EXPECT_NEAR(alphaAt(pulse, c, 0), 61, 2);
    EXPECT_EQ(alphaAt(pulse, c, -22), 255);

    // target: a 10s wide ring of diameter 52s and a thin one of 88s at 0.85.
    const QImage target = paint(CursorClickEffect::target, 0, 1);
    EXPECT_EQ(alphaAt(target, c, 26), 255);
    EXPECT_EQ(alphaAt(target, c, 30), 255);
    EXPECT_EQ(alphaAt(target, c, 33), 0);
    EXPECT_NEAR(alphaAt(target, c, 0, 44), 217, 3);

    // none draws nothing.
    EXPECT_TRUE(testing::opaqueBounds(paint(CursorClickEffect::none, 0, 1)).isNull());
}

TEST(PaintClickEffect, BurstShowsEightSeparateDots) {
    const QPointF c(200, 200);
    const double s = 2, p = 0.5;
    const QImage image = paintedImage(QSize(400, 400), [&](QPainter& painter) {
        paintClickEffect(painter, CursorClickEffect::burst, c, p, s, QColor(0, 128, 255));
    });
    const double radius = (20 + 34 * p) * s;
    // Walk once round the dots' circle, starting between dot 7 and dot 0.
    int dots = 0;
    bool wasInside = false;
    for (int step = 0; step <= 720; ++step) {
        const double angle = -std::numbers::pi / 8 + step * 2 * std::numbers::pi / 720;
        const bool now = alphaAt(image, c, radius * std::cos(angle), radius * std::sin(angle)) > 64;
        if (now && !wasInside) ++dots;
        wasInside = now;
    }
    EXPECT_EQ(dots, 8);
    EXPECT_NEAR(alphaAt(image, c, 0), 0.35 * 0.5 * 255, 2);  // the centre disc at 0.35(1 - p)
}

}  // namespace
}  // namespace kestrova
