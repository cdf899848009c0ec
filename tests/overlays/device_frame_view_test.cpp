#include "overlays/device_frame_view.h"

#include "overlays/overlay_pixels.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

namespace kestrova {
namespace {

const QColor kScreenGreen(0, 220, 0);

// The device drawn with a green screen, its frame's top-left corner at
// `margin` of a transparent picture.
QImage paintedDevice(const DeviceFrameView& device, int margin = 0) {
    const QSize size = device.size().toSize() + QSize(2 * margin, 2 * margin) + QSize(1, 1);
    return testing::paintedImage(size, [&](QPainter& painter) {
        device.paint(painter, QPointF(margin, margin), [](QPainter& p, const QRectF&, const QPainterPath& outline) {
            p.fillPath(outline, kScreenGreen);
        });
    });
}

bool isScreen(QRgb pixel) { return qGreen(pixel) > 200 && qRed(pixel) < 20 && qAlpha(pixel) == 255; }

TEST(DeviceFrameView, OuterSizeFollowsTheScreen) {
    struct Case {
        DeviceFrameType type;
        QSizeF screen;
        QSizeF frame;
    };
    const Case cases[] = {
        {DeviceFrameType::iphone17Pro, {300, 650}, {319.2, 663.2}},
        {DeviceFrameType::ipadPro13, {1000, 1334}, {1030, 1376}},
        {DeviceFrameType::none, {200, 100}, {200, 100}},
    };
    for (const Case& c : cases) {
        const DeviceFrameView device{c.type, DeviceFrameColor::deepSpace, c.screen};
        EXPECT_NEAR(device.size().width(), c.frame.width(), 1e-9) << enumText(c.type).data();
        EXPECT_NEAR(device.size().height(), c.frame.height(), 1e-9) << enumText(c.type).data();
        // What is drawn solidly (keys, body) spans the frame; only the soft
        // shadows reach beyond it.
        const QRect drawn = testing::opaqueBounds(paintedDevice(device, 20), 200).translated(-20, -20);
        EXPECT_NEAR(drawn.right() + 1, c.frame.width(), 1.5) << enumText(c.type).data();
        EXPECT_NEAR(drawn.bottom() + 1, c.frame.height(), 1.5) << enumText(c.type).data();
    }
}

// Phone keys: one on the right edge, three on the left, showing just outside
// the body; tablet keys: one right of the middle and two left of it, along
// the top. Sample points lie inside a key or in a gap between keys.
TEST(DeviceFrameView, KeysLieOnTheirSides) {
    struct Sample {
        QPointF at;
        bool key;
    };
    const QImage phone = paintedDevice({DeviceFrameType::iphone17Pro, DeviceFrameColor::deepSpace, {300, 650}});
    // Body 3...316.2 wide; keys 3 thick with a 0.72 gap.
    const Sample phoneSamples[] = {
        {{317.3, 240}, true},  {{317.3, 190}, false}, {{317.3, 290}, false},  // right: 204.2...277
        {{1.9, 188}, true},    {{1.9, 207}, false},   {{1.9, 240}, true},     // left: 175...202.3, 212.7...267.3,
        {{1.9, 272}, false},   {{1.9, 305}, true},    {{1.9, 345}, false},    // 277.7...332.3
    };
    for (const Sample& s : phoneSamples)
        EXPECT_EQ(qAlpha(phone.pixel(s.at.toPoint())) > 160, s.key) << "phone " << s.at.x() << ", " << s.at.y();

    const QImage tablet = paintedDevice({DeviceFrameType::ipadPro13, DeviceFrameColor::deepSpace, {1000, 1334}});
    // Body from y = 12; keys 7 thick, 1.54 above its edge: 313...403, 427...517, 627.5...762.5.
    const Sample tabletSamples[] = {
        {{358, 9.5}, true}, {{415, 9.5}, false}, {{472, 9.5}, true},
        {{570, 9.5}, false}, {{695, 9.5}, true}, {{800, 9.5}, false},
    };
    for (const Sample& s : tabletSamples)
        EXPECT_EQ(qAlpha(tablet.pixel(s.at.toPoint())) > 160, s.key) << "tablet " << s.at.x() << ", " << s.at.y();
}

// The screen sits inside the bezel with corners of 0.12 w, and the camera
// pill starts max(0.55 bz, 8) below its top edge.
TEST(DeviceFrameView, ScreenCornersAndCamera) {
    struct Case {
        QSizeF screen;
        QPointF screenTopLeft;
        double pillHeight;
    };
    const Case cases[] = {
        {{300, 650}, {9.6, 6.6}, 28.5},  // bz 6.6: the camera's minimum 8 holds
        {{100, 220}, {3.2, 2.2}, 9.5},   // bz 2.2
    };
    for (const Case& c : cases) {
        const QImage image = paintedDevice({DeviceFrameType::iphone17Pro, DeviceFrameColor::spaceBlack, c.screen});
        const QPointF origin = c.screenTopLeft;
        const double w = c.screen.width();
        const double corner = 0.12 * w;
        const double middle = origin.x() + w / 2;
        EXPECT_TRUE(isScreen(image.pixel((origin + QPointF(corner, corner)).toPoint()))) << w;
        EXPECT_FALSE(isScreen(image.pixel((origin + QPointF(1.5, 1.5)).toPoint()))) << w;
        EXPECT_TRUE(isScreen(image.pixel(QPointF(middle, origin.y() + 5).toPoint()))) << w;
        EXPECT_LT(qGreen(image.pixel(QPointF(middle, origin.y() + 8 + c.pillHeight / 2).toPoint())), 40) << w;
        EXPECT_TRUE(isScreen(image.pixel(QPointF(middle, origin.y() + 8 + c.pillHeight + 3).toPoint()))) << w;
    }
}

// Without a model the screen keeps its size and square corners, with a dark
// one-point lip just outside it.
TEST(DeviceFrameView, NoModelFramesTheScreenOnly) {
    const QImage image = paintedDevice({DeviceFrameType::none, DeviceFrameColor::deepSpace, {200, 100}}, 10);
    EXPECT_TRUE(isScreen(image.pixel(11, 11)));
    EXPECT_TRUE(isScreen(image.pixel(208, 108)));
    const QRgb lip = image.pixel(9, 60);
    EXPECT_GT(qAlpha(lip), 200);
    EXPECT_LT(qGreen(lip), 60);
    EXPECT_LT(qAlpha(image.pixel(6, 60)), 100);
}

// Halfway down, between the polished edge and the bevel, the metal shows the
// finish's own colour.
TEST(DeviceFrameView, BodyShowsTheFinish) {
    struct Case {
        DeviceFrameColor finish;
        QColor base;
    };
    const Case cases[] = {
        {DeviceFrameColor::deepSpace, QColor::fromRgbF(0.2f, 0.21f, 0.24f)},
        {DeviceFrameColor::spaceBlack, QColor::fromRgbF(0.08f, 0.085f, 0.095f)},
        {DeviceFrameColor::naturalTitanium, QColor::fromRgbF(0.58f, 0.57f, 0.53f)},
        {DeviceFrameColor::slateTitanium, QColor::fromRgbF(0.36f, 0.37f, 0.39f)},
    };
    for (const Case& c : cases) {
        // Body from x = 10, 644 high; the slab is bare from 16.9 to 18.1.
        const QImage image = paintedDevice({DeviceFrameType::iphone17Pro, c.finish, {1000, 600}});
        const QColor metal = image.pixelColor(17, 322);
        EXPECT_NEAR(metal.red(), c.base.red(), 2) << enumText(c.finish).data();
        EXPECT_NEAR(metal.green(), c.base.green(), 2) << enumText(c.finish).data();
        EXPECT_NEAR(metal.blue(), c.base.blue(), 2) << enumText(c.finish).data();
    }
}

}  // namespace
}  // namespace kestrova
