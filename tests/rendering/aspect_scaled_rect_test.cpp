/*
 * Checks that aspectScaledRect scales a source size to fit inside, or fill, a box while keeping
 * its shape and puts the result at the origin, and that centredAspectRect centres such a fit in a
 * given rectangle.
 */
#include "rendering/aspect_scaled_rect.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(AspectScaledRect, FitsOrFillsTheBoxAtTheOrigin) {
    struct Case {
        const char* name;
        QSizeF source;
        QSizeF box;
        bool fill;
        QSizeF expected;
    };
    // For example, 4:3 filling 16:9 scales by the larger ratio, max(1920/1440, 1080/1080) = 4/3,
    // so 1080 becomes 1440.
    const Case cases[] = {
        {"16:9 fitted into 92 % of 1080p", {1920, 1080}, {1766.4, 993.6}, false, {1766.4, 993.6}},
        {"4:3 fitted into 16:9 takes the height", {1440, 1080}, {1920, 1080}, false, {1440, 1080}},
        {"4:3 filling 16:9 takes the width and overflows", {1440, 1080}, {1920, 1080}, true, {1920, 1440}},
        {"9:16 filling 16:9", {1080, 1920}, {1920, 1080}, true, {1920, 1920 * 1920 / 1080.0}},
        {"a zero source side gives the box", {0, 1080}, {300, 200}, false, {300, 200}},
        {"a zero box side gives the box", {1920, 1080}, {300, 0}, true, {300, 0}},
        // With a box lower than 1 its aspect is its width alone (10 > 16/9):
        // fitting then scales by the height.
        {"box height between 0 and 1", {1920, 1080}, {10, 0.5}, false, {0.5 * 1920 / 1080, 0.5}},
    };
    for (const Case& c : cases) {
        const QRectF rect = aspectScaledRect(c.source, c.box, c.fill);
        EXPECT_EQ(rect.topLeft(), QPointF(0, 0)) << c.name;
        // Near, not equal: expected sizes such as 1920 * 1920 / 1080.0 are floating-point results.
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9) << c.name;
    }
    // 100 × 50 fits the 100 × 100 square unscaled and sits 25 below its top: 10 + 25 = 35.
    EXPECT_EQ(centredAspectRect({100, 50}, QRectF(10, 10, 100, 100), false), QRectF(10, 35, 100, 50));
}

}  // namespace
}  // namespace kestrova
