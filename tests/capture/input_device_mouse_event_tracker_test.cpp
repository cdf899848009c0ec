/*
 * Tests DeviceMouseEventTracker, which records pointer moves and clicks over a window mirroring a
 * device screen and reports them in the device's frame pixels. The pure mapping and the ratio
 * given to the window search are checked with injected values and lookups. The fixture tests
 * create X windows whose WM_CLASS either marks a mirroring window, which the tracker locks onto at
 * start, or names an ordinary window, which it locks onto only after the first click on it.
 * Pointer-location y is flipped against the 1080-high X root, and moveToPointerSpace converts
 * between the two.
 */
#include "capture/device_mouse_event_tracker.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

TEST(InputDeviceMouseEventTracker, MapsWindowPointsIntoDevicePixels) {
    // A 400 x 800 window mapped onto a 1200 x 2400 frame scales both axes by 3.
    const QRectF window(100, 100, 400, 800);
    struct Case {
        QPointF pointer;
        std::optional<QRectF> content;
        std::optional<QPointF> expected;
    };
    // (300, 500) lies 200 right of the left edge and 400 below the top (900 − 500), so times 3 it
    // gives (600, 1200). The content rect is measured from the window's top-left: (120, 840) sits
    // 20 right and 60 down, exactly the content origin, so (0, 0). (110, 500) lies left of the
    // content, and a zero-width content rect maps nothing.
    const Case cases[] = {
        {{300, 500}, std::nullopt, QPointF(600, 1200)},
        {{100, 899}, std::nullopt, QPointF(0, 3)},
        {{499, 100}, std::nullopt, QPointF(1197, 2400)},
        {{120, 840}, QRectF(20, 60, 360, 720), QPointF(0, 0)},
        {{110, 500}, QRectF(20, 60, 360, 720), std::nullopt},
        {{300, 500}, QRectF(20, 60, 0, 720), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceMouseEventTracker::deviceFramePoint(c.pointer, window, c.content, 1200, 2400), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
    }
    // The right and top edges of the window are outside it.
    EXPECT_FALSE(rectContainsPoint(window, {500, 500}));
    EXPECT_FALSE(rectContainsPoint(window, {300, 900}));
    EXPECT_TRUE(rectContainsPoint(window, {100, 100}));
}

TEST(InputDeviceMouseEventTracker, ZeroFrameHeightCountsAsOneForTheWindowSearch) {
    std::optional<double> askedRatio;
    DeviceMouseEventTracker::WindowLookup lookup{
        [&](const std::optional<QString>&, double ratio) {
            askedRatio = ratio;
            return std::optional<OnScreenWindowInfo>();
        },
        [](QPointF) { return std::optional<OnScreenWindowInfo>(); },
        [](int64_t) { return std::optional<QRectF>(); }};
    // The frame height is 0 with a width of 1170. The ratio passed to the window search treats the
    // height as 1, giving 1170.
    DeviceMouseEventTracker tracker(1170, 0, QString("iPhone"), std::nullopt, lookup);
    tracker.startTracking();
    tracker.stopTracking();
    EXPECT_EQ(askedRatio, 1170);
}

// The device window on the test display: root (100, 100), 400 x 800, which is
// (100, 180, 400, 800) in the pointer-location space.
class InputDeviceTracking : public ::testing::Test {
protected:
    // Pointer space has y pointing up from the bottom of the 1080-high display, so the X root y is
    // 1080 minus it.
    void moveToPointerSpace(double x, double y) { driver.moveTo(int(x), int(1080 - y)); }
    // Places the window at root (100, 100), 400 x 800, and tags it with the given WM_CLASS.
    xcb_window_t createMirror(const std::string& wmClass) {
        const xcb_window_t window = driver.createWindow(100, 100, 400, 800);
        driver.setTextProperty(window, "WM_CLASS", "STRING", wmClass);
        return window;
    }
    testing::XTestDriver driver;
};

TEST_F(InputDeviceTracking, AutoLocksOntoTheMirroringWindowAndFollowsItsMoves) {
    // The explicit length of 19 keeps the embedded NULs, which a C string would cut off, so both
    // WM_CLASS parts reach the property.
    const xcb_window_t mirror = createMirror(std::string("m\0iPhone Mirroring\0", 19));
    moveToPointerSpace(300, 580);
    DeviceMouseEventTracker tracker(1200, 2400, QString("iPhone"), std::nullopt);
    tracker.startTracking();
    // The lock is taken inside startTracking itself, without waiting for the event loop.
    EXPECT_EQ(tracker.trackedWindowNumber(), mirror);
    testing::spinEventLoop(200ms);
    ASSERT_FALSE(tracker.trackData().positions.empty());
    // (300, 580) is 200 right and 400 below the top (980 − 580) of the window in pointer space;
    // times 3 that gives (600, 1200).
    EXPECT_EQ(tracker.trackData().positions.back().position, QPointF(600, 1200));
    // Device samples carry no cursor shape.
    EXPECT_EQ(tracker.trackData().positions.back().cursorShape, std::nullopt);

    // Outside the window: no samples.
    moveToPointerSpace(1500, 500);
    testing::spinEventLoop(50ms);
    // The count is read only after a 50 ms settle, so a sample already in flight is not mistaken
    // for a new one.
    const size_t before = tracker.trackData().positions.size();
    testing::spinEventLoop(100ms);
    EXPECT_EQ(tracker.trackData().positions.size(), before);

    // The window moves 600 points right: samples follow within 0.25 s.
    const uint32_t x = 700;
    // Moves the window to root x 700. The pointer is then put at the same spot inside it, so once
    // the tracker refreshes the bounds the sample is again (600, 1200).
    xcb_configure_window(driver.connection(), mirror, XCB_CONFIG_WINDOW_X, &x);
    driver.sync();
    moveToPointerSpace(900, 580);
    testing::spinEventLoop(350ms);
    EXPECT_EQ(tracker.trackedWindowBounds(), QRectF(700, 180, 400, 800));
    EXPECT_EQ(tracker.trackData().positions.back().position, QPointF(600, 1200));

    driver.click(1);
    ASSERT_TRUE(testing::waitUntil([&] { return !tracker.trackData().clicks.empty(); }));
    const MouseTrackData track = tracker.stopTracking();
    // The returned track is marked as coming from a device rather than the screen.
    EXPECT_EQ(track.sourceKind, MouseTrackSourceKind::iosDevice);
    EXPECT_EQ(track.clicks.front().position, QPointF(600, 1200));
    EXPECT_TRUE(track.clicks.front().isLeftClick);
    driver.destroyWindow(mirror);
}

TEST_F(InputDeviceTracking, WithoutMirroringWindowTheFirstClickOnAWindowLocks) {
    DeviceMouseEventTracker tracker(1200, 2400, QString("Galaxy"), std::nullopt);
    tracker.startTracking();
    // No mirroring window exists, so nothing is locked at start.
    EXPECT_FALSE(tracker.trackedWindowNumber());

    // An empty desktop area: nothing locked, nothing recorded.
    moveToPointerSpace(1500, 500);
    // A click on bare desktop, outside every window, locks nothing and records nothing.
    driver.click(1);
    testing::spinEventLoop(150ms);
    EXPECT_FALSE(tracker.trackedWindowNumber());

    const xcb_window_t window = createMirror(std::string("editor\0Editor\0", 14));
    moveToPointerSpace(300, 580);
    // A right click also locks the window, and it is recorded as a click that is not a left click.
    driver.click(3);
    ASSERT_TRUE(testing::waitUntil([&] { return !tracker.trackData().clicks.empty(); }));
    EXPECT_EQ(tracker.trackedWindowNumber(), window);
    const MouseTrackData track = tracker.stopTracking();
    ASSERT_EQ(track.clicks.size(), 1u);
    EXPECT_FALSE(track.clicks[0].isLeftClick);
    EXPECT_EQ(track.clicks[0].position, QPointF(600, 1200));
    // The click is also a position sample with the same time.
    EXPECT_TRUE(std::any_of(track.positions.begin(), track.positions.end(),
                            [&](const auto& s) { return s.timestamp == track.clicks[0].timestamp; }));
    driver.destroyWindow(window);
}

}  // namespace
}  // namespace kestrova
