#include "capture/on_screen_window_lookup.h"
#include "platform/input/input_xtest.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

constexpr int32_t kOwnPID = 777;

OnScreenWindowInfo window(int64_t number, QRectF bounds, QString owner = {}, QString title = {}) {
    return {number, 100, std::move(owner), std::move(title), bounds, 0, 1.0};
}

TEST(InputOnScreenWindowLookup, TopWindowAtPointAppliesEveryFilter) {
    const QPointF point(150, 150);
    EXPECT_EQ(topWindowAtPoint({window(1, {100, 100, 80, 80})}, point, kOwnPID)->windowNumber, 1);
    EXPECT_FALSE(topWindowAtPoint({window(1, {100, 100, 79.9, 80})}, point, kOwnPID));

    auto excluded = [&](auto change) {
        OnScreenWindowInfo w = window(1, {100, 100, 200, 200});
        change(w);
        return !topWindowAtPoint({w}, point, kOwnPID).has_value();
    };
    EXPECT_TRUE(excluded([](auto& w) { w.alpha = 0.01; }));
    EXPECT_TRUE(excluded([](auto& w) { w.layer = 3; }));
    EXPECT_TRUE(excluded([](auto& w) { w.layer = -1; }));
    EXPECT_TRUE(excluded([](auto& w) { w.ownerPID = kOwnPID; }));
    EXPECT_FALSE(excluded([](auto& w) { w.layer = 2; }));

    // Front to back: the first qualifying window wins; the minimum edges are
    // inside, the maximum edges outside.
    const std::vector list = {window(1, {0, 0, 100, 100}), window(2, {100, 100, 200, 200}),
                              window(3, {0, 0, 500, 500})};
    EXPECT_EQ(topWindowAtPoint(list, {100, 100}, kOwnPID)->windowNumber, 2);
    EXPECT_EQ(topWindowAtPoint(list, {300, 150}, kOwnPID)->windowNumber, 3);
    EXPECT_EQ(topWindowAtPoint(list, {50, 50}, kOwnPID)->windowNumber, 1);
}

TEST(InputOnScreenWindowLookup, DeviceWindowScoresFollowNameWordsShapeAndSize) {
    // Square 120 x 120 window against a 2:1 target: shape term 0, size 0.036.
    const QRectF square(0, 0, 120, 120);
    const double size = 120.0 * 120.0 / 400000;
    EXPECT_NEAR(deviceWindowScore(window(1, square, "iPhone Mirroring", "iPhone Mirroring"), QString("iPhone 15 Pro"),
                                  0.5),
                6.5 + size, 1e-9);
    // The whole name in owner (+3) and title (+4), and its words.
    EXPECT_NEAR(deviceWindowScore(window(1, square, "Mirror of Ada's iPad", "Ada's iPad"), QString(" Ada's iPad\n"), 0.5),
                3 + 4 + (1 + 0.5) * 2 + 2 + size, 1e-9);
    // Spaces only: no name test; one-character words add nothing.
    EXPECT_NEAR(deviceWindowScore(window(1, square, "x", "x"), QString("   "), 0.5), size, 1e-9);
    EXPECT_NEAR(deviceWindowScore(window(1, square, "x y", "x y"), QString("x y"), 0.5), 3 + 4 + size, 1e-9);
    EXPECT_NEAR(deviceWindowScore(window(1, square, "投屏", "镜像"), std::nullopt, 0.5), 1.5 + size, 1e-9);

    // Shape: a 400 x 800 window against a 1:2 device is a perfect fit (+2);
    // an aspect ratio of 0 aims at 10000, so the shape adds nothing.
    EXPECT_NEAR(deviceWindowScore(window(1, {0, 0, 400, 800}), std::nullopt, 0.5), 2 + 0.8, 1e-9);
    EXPECT_NEAR(deviceWindowScore(window(1, {0, 0, 400, 800}), std::nullopt, 0), 0.8, 1e-9);
    EXPECT_NEAR(deviceWindowScore(window(1, {0, 0, 2000, 2000}), std::nullopt, 0), 2, 1e-9);
}

TEST(InputOnScreenWindowLookup, BestDeviceWindowNeedsAScoreOfThreeAndPrefersTheFront) {
    const QRectF quickTimeBounds(0, 0, 200, 120);
    const auto quickTime = window(1, quickTimeBounds, "QuickTime Player");
    EXPECT_NEAR(deviceWindowScore(quickTime, std::nullopt, 0), 2.06, 1e-9);
    EXPECT_FALSE(bestDeviceWindowCandidate({quickTime}, std::nullopt, 0, kOwnPID));

    const auto front = window(1, {0, 0, 400, 800}, "iPhone Mirroring");
    const auto back = window(2, {500, 0, 400, 800}, "iPhone Mirroring");
    EXPECT_EQ(bestDeviceWindowCandidate({front, back}, std::nullopt, 0.5, kOwnPID)->windowNumber, 1);

    auto small = window(3, {0, 0, 119, 400}, "iPhone Mirroring");
    EXPECT_FALSE(bestDeviceWindowCandidate({small}, std::nullopt, 0.5, kOwnPID));
    auto own = back;
    own.ownerPID = kOwnPID;
    EXPECT_FALSE(bestDeviceWindowCandidate({own}, std::nullopt, 0.5, kOwnPID));
}

TEST(InputOnScreenWindowLookup, WindowListRectanglesConvertRelativeToTheScreenHoldingMostOfThem) {
    // Primary 1920 x 1080 at the origin; a 1280 x 1024 display to its right.
    const std::vector<ScreenGeometry> screens = {{{0, 0, 1920, 1080}, QRectF(0, 0, 1920, 1080)},
                                                 {{1920, 56, 1280, 1024}, QRectF(1920, 0, 1280, 1024)}};
    EXPECT_EQ(screenRectFromWindowListRect({100, 100, 400, 300}, screens), QRectF(100, 680, 400, 300));
    EXPECT_EQ(screenRectFromWindowListRect({1800, 100, 400, 300}, screens), QRectF(1800, 680, 400, 300));
    // Equal overlap: the earlier screen.
    EXPECT_EQ(screenRectFromWindowListRect({1820, 0, 200, 100}, screens), QRectF(1820, 980, 200, 100));

    // A display above the primary: its own frame decides.
    const std::vector<ScreenGeometry> stacked = {{{0, 0, 1920, 1080}, QRectF(0, 0, 1920, 1080)},
                                                 {{0, 1080, 1920, 1080}, QRectF(0, -1080, 1920, 1080)}};
    EXPECT_EQ(screenRectFromWindowListRect({10, -1000, 100, 100}, stacked), QRectF(10, 1980, 100, 100));
    // Overlapping no display: flipped against the union of the frames.
    EXPECT_EQ(screenRectFromWindowListRect({5000, 0, 100, 100}, stacked), QRectF(5000, 2060, 100, 100));
    // A screen without display number does not count.
    EXPECT_EQ(screenRectFromWindowListRect({10, 10, 100, 100}, {{{0, 0, 1920, 1080}, std::nullopt}}),
              QRectF(10, 970, 100, 100));
    EXPECT_EQ(screenRectFromWindowListRect({10, 10, 100, 100}, {}), QRectF(10, 10, 100, 100));
}

TEST(InputOnScreenWindowLookup, ReadsTheDisplaysWindowsInThePointerLocationSpace) {
    testing::XTestDriver x;
    const xcb_window_t mirror = x.createWindow(100, 100, 400, 800);
    x.setTextProperty(mirror, "WM_CLASS", "STRING", std::string("mirroring\0iPhone Mirroring\0", 27));
    const xcb_window_t tiny = x.createWindow(1000, 100, 50, 50);

    const auto list = onScreenWindowList();
    ASSERT_TRUE(list);
    EXPECT_EQ(topWindowAtPoint({300, 500})->windowNumber, mirror);
    EXPECT_EQ(topWindowAtPoint({300, 500})->bounds, QRectF(100, 180, 400, 800));
    EXPECT_EQ(bestDeviceWindowCandidate(QString("iPhone"), 0.5)->windowNumber, mirror);
    // The pickers skip the tiny window; the bounds lookup still finds it.
    EXPECT_FALSE(topWindowAtPoint({1020, 1000}));
    EXPECT_EQ(boundsOfWindowNumber(tiny), QRectF(1000, 930, 50, 50));
    x.destroyWindow(tiny);
    EXPECT_FALSE(boundsOfWindowNumber(tiny));
    x.destroyWindow(mirror);
}

}  // namespace
}  // namespace kestrova
