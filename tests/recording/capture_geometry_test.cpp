/*
 * Tests aspectCroppedRect and CaptureGeometry, which turn a capture source into a screen
 * rectangle, a backing scale, an estimated pixel size and the free disk space needed. Most tests
 * share a two-screen geometry in which the screens' scales differ and the pointer space is 982
 * high. That height flips window frames given with y down into the geometry's y-up space. Fallback
 * cases check a missing screen, a missing main screen and an empty geometry.
 */
#include "recording/capture_geometry.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// ASSERT_TRUE returns only from this helper, so an empty result skips the coordinate checks while
// the calling test goes on.
void expectRect(const std::optional<QRectF>& actual, const QRectF& expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual->y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual->width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual->height(), expected.height(), 1e-9);
}

// Each crop is centred. 1920 × 1080 at 1:1 keeps 1080 wide with x = (1920 − 1080) / 2 = 420. At
// 9:16 the width is 1080 × 9/16 = 607.5 with x = 656.25. A 1600 square at 4:3 keeps a height of
// 1200 with y = 20 + 200 = 220. A zero width is returned as it is.
TEST(AspectCroppedRectTest, CropsCentredToTheRatio) {
    const struct {
        QRectF rect;
        CaptureAspectRatio ratio;
        QRectF expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, CaptureAspectRatio::ratio1x1, {420, 0, 1080, 1080}},
        {{0, 0, 1920, 1080}, CaptureAspectRatio::ratio9x16, {656.25, 0, 607.5, 1080}},
        {{0, 0, 1080, 1920}, CaptureAspectRatio::ratio16x9, {0, 656.25, 1080, 607.5}},
        {{100, 50, 1920, 1080}, CaptureAspectRatio::ratio16x9, {100, 50, 1920, 1080}},  // already 16:9
        {{0, 0, 1920, 1080}, CaptureAspectRatio::original, {0, 0, 1920, 1080}},
        {{0, 0, 0, 1080}, CaptureAspectRatio::ratio4x3, {0, 0, 0, 1080}},
        {{0, 0, 2100, 900}, CaptureAspectRatio::ratio21x9, {0, 0, 2100, 900}},  // within 0.0001
        {{10, 20, 1600, 1600}, CaptureAspectRatio::ratio4x3, {10, 220, 1600, 1200}},
    };
    for (const auto& c : cases) expectRect(aspectCroppedRect(c.rect, c.ratio), c.expected);
}

// Two 1512 x 982 screens side by side (the second at scale 1), main = first.
CaptureGeometry twoScreens() {
    CaptureGeometry g;
    // Each screen is its display ID, its frame in points and its backing scale; mainScreen indexes
    // this list.
    g.screens = {{7, QRectF(0, 0, 1512, 982), 2.0}, {9, QRectF(1512, 0, 1512, 982), 1.0}};
    g.mainScreen = 0;
    g.availableScreens = {{7, "eDP-1", QRect(0, 0, 1512, 982), true}, {9, "DP-1", QRect(1512, 0, 1512, 982), false}};
    g.space = platform::PointerSpace(982);
    return g;
}

TEST(CaptureGeometryTest, ScreenForRectPicksTheLargestOverlap) {
    const CaptureGeometry g = twoScreens();
    // The rectangle spans x 1400..1700: 112 points on the first screen and 188 on the second, so
    // the second wins. The next one splits 100 and 100.
    EXPECT_EQ(g.screenForRect(QRectF(1400, 100, 300, 300))->displayID, 9u);
    EXPECT_EQ(g.screenForRect(QRectF(1412, 100, 200, 300))->displayID, 7u) << "an equal split keeps the earlier screen";
    EXPECT_EQ(g.screenForRect(QRectF(9000, 9000, 10, 10))->displayID, 7u) << "on no screen: the main screen";

    CaptureGeometry noMain = twoScreens();
    noMain.mainScreen.reset();
    noMain.screens = {noMain.screens[1], noMain.screens[0]};
    // The screens are swapped here, so the first listed is display 9.
    EXPECT_EQ(noMain.screenForRect(QRectF(9000, 9000, 10, 10))->displayID, 9u) << "no main screen: the first";
    EXPECT_FALSE(CaptureGeometry{}.screenForRect(QRectF(0, 0, 10, 10)).has_value());
}

TEST(CaptureGeometryTest, BackingScaleFallsBackToTheMainScreenThenTwo) {
    const CaptureGeometry g = twoScreens();
    // A known display uses its own scale. An unknown one uses the main screen's 2.0, and an empty
    // geometry uses 2.0.
    EXPECT_EQ(g.backingScaleForDisplay(9), 1.0);
    EXPECT_EQ(g.backingScaleForDisplay(42), 2.0);  // the main screen's
    EXPECT_EQ(CaptureGeometry{}.backingScaleForDisplay(7), 2.0);
}

TEST(CaptureGeometryTest, RecordedScreenRectOfEachSource) {
    CaptureGeometry g = twoScreens();
    g.aspectRatio = CaptureAspectRatio::ratio1x1;
    g.appWindowFrame = [](int32_t pid, uint32_t display) -> std::optional<QRectF> {
        if (pid == 100 && display == 7) return QRectF(10, 82, 400, 200);  // root-window frame, y down
        return std::nullopt;
    };
    const platform::DisplayInfo first{7, "eDP-1", QRect(0, 0, 1512, 982), true};
    const platform::DisplayInfo unplugged{3, "HDMI-1", QRect(0, 0, 800, 600), false};

    // Cropping 1512 × 982 to 1:1 keeps 982 wide with x = (1512 − 982) / 2 = 265.
    expectRect(g.recordedScreenRect(CaptureSource::screen(first)), QRectF(265, 0, 982, 982));
    expectRect(g.recordedScreenRect(CaptureSource::screen(unplugged)), QRectF(0, 0, 1512, 982));  // the main screen, uncropped
    // A window 400 x 200 at root (10, 82): in the y-up space its bottom is at 982 - 282 = 700.
    expectRect(g.recordedScreenRect(CaptureSource::window({1, "Editor", QRect(10, 82, 400, 200)})),
               QRectF(110, 700, 200, 200));
    // The application's frame comes from appWindowFrame for pid 100 on display 7 and is cropped
    // like the window: a 200 square centred in 400 × 200 at x = 10 + 100 = 110.
    expectRect(g.recordedScreenRect(CaptureSource::application({100, std::nullopt, "App"}, 7)),
               QRectF(110, 700, 200, 200));
    expectRect(g.recordedScreenRect(CaptureSource::application({200, std::nullopt, "Other"}, 9)),
               QRectF(1777, 0, 982, 982));  // no window: the screen, cropped
    // The left half of the second screen's top half: y-up origin at the middle.
    g.aspectRatio = CaptureAspectRatio::original;
    // The region's top half, given with y down, becomes y 491..982 in the y-up space; half the
    // width is 756.
    expectRect(g.recordedScreenRect(CaptureSource::region(9, QRectF(0, 0, 0.5, 0.5))), QRectF(1512, 491, 756, 491));
    EXPECT_FALSE(g.recordedScreenRect(CaptureSource::iosDevice("u", "iPhone")).has_value());
    EXPECT_FALSE(g.recordedScreenRect(std::nullopt).has_value());
    EXPECT_FALSE(CaptureGeometry{}.recordedScreenRect(CaptureSource::screen(first)).has_value());

    // This returns the display's full frame, with no aspect crop.
    expectRect(g.macDisplayRecordedRect(9), QRectF(1512, 0, 1512, 982));
    EXPECT_FALSE(g.macDisplayRecordedRect(std::nullopt).has_value());
}

TEST(CaptureGeometryTest, EstimatedCaptureSizes) {
    CaptureGeometry g = twoScreens();
    g.iosDeviceSize = [](const QString& id) -> std::optional<QSize> {
        if (id == "phone") return QSize(1170, 2532);
        if (id == "broken") return QSize(0, 0);
        return std::nullopt;
    };
    const platform::DisplayInfo first{7, "eDP-1", QRect(0, 0, 1512, 982), true};
    // Points times the backing scale: 1512 × 982 at scale 2 gives 3024 × 1964.
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::screen(first)), QSize(3024, 1964));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::region(7, QRectF(0, 0, 0.5, 1))), QSize(1512, 1964));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::region(9, QRectF(0, 0, 0.3333, 0.5))), QSize(502, 490))
        << "503.9 and 491 round down to even numbers";
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::region(3, QRectF(0, 0, 1, 1))), QSize(0, 0));
    // This window lies on display 9 at scale 1, so it keeps its size. The next one, on display 7,
    // is doubled.
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::window({1, {}, QRect(1600, 100, 640, 480)})), QSize(640, 480));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::window({1, {}, QRect(100, 100, 640, 480)})), QSize(1280, 960));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::application({5, {}, "App"}, 9)), QSize(1512, 982));
    // On an unknown display the main screen's size is used; an empty geometry falls back to 3840 ×
    // 2160.
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::application({5, {}, "App"}, 77)), QSize(3024, 1964));
    EXPECT_EQ(CaptureGeometry{}.estimatedCaptureSize(CaptureSource::application({5, {}, "App"}, 77)), QSize(3840, 2160));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::iosDevice("phone", "iPhone")), QSize(1170, 2532));
    // A zero size is treated like an unknown device and gets 1920 × 1080.
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::iosDevice("broken", "iPhone")), QSize(1920, 1080));
    EXPECT_EQ(g.estimatedCaptureSize(CaptureSource::iosDevice("gone", "iPhone")), QSize(1920, 1080));
}

TEST(CaptureGeometryTest, RequiredFreeSpaceIsOneMinuteAtTheRecommendedRateWithAFloor) {
    CaptureGeometry g = twoScreens();
    EXPECT_EQ(g.requiredFreeSpaceBytes(std::nullopt, 30), minimumFreeSpaceBytes);
    // A region on an unknown display estimates 0 × 0, so only the floor remains.
    EXPECT_EQ(g.requiredFreeSpaceBytes(CaptureSource::region(3, QRectF(0, 0, 1, 1)), 60), minimumFreeSpaceBytes);
    g.iosDeviceSize = [](const QString&) -> std::optional<QSize> { return QSize(3840, 2160); };
    // One minute of 4K at 60 fps: 1,269,043,200 / 60 = 21,150,720 bytes per second, about 169
    // Mbit/s, which is under the 240 Mbit/s cap.
    EXPECT_EQ(g.requiredFreeSpaceBytes(CaptureSource::iosDevice("4k", "Camera"), 60), 1'269'043'200);
    // Any rate other than 24 and 60 counts as 30: 4K at 30 fps stays under the floor.
    EXPECT_EQ(g.requiredFreeSpaceBytes(CaptureSource::iosDevice("4k", "Camera"), 50), minimumFreeSpaceBytes);
    g.iosDeviceSize = [](const QString&) -> std::optional<QSize> { return QSize(7680, 4320); };
    // 240 Mbit/s is 30,000,000 bytes per second, × 60 s = 1,800,000,000.
    EXPECT_EQ(g.requiredFreeSpaceBytes(CaptureSource::iosDevice("8k", "Camera"), 24), 1'800'000'000)
        << "240 Mbit/s at most, for one minute";
}

}  // namespace
}  // namespace kestrova
