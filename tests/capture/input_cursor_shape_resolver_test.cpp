/*
 * Tests CursorShapeResolver, which picks the cursor shape to record for the pointer. FakeSystem
 * gives the resolver six callbacks over its own fields: the clock, the app's own cursor, trust, a
 * fixed pointer position, an empty screen list and a lookup that counts its calls. A test can
 * therefore change a field between currentShape calls and tell whether the answer came from the
 * app cursor, from the cache, or from a fresh lookup. The last test instead runs a
 * default-constructed resolver against real windows on the X display.
 */
#include "capture/cursor_shape_resolver.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A resolver whose clock, own cursor, trust and lookup the test sets.
struct FakeSystem {
    // Seconds. Tests advance it by hand, for example 0.04 and then 0.011 to cross the 50 ms cache
    // boundary.
    double now = 1000;
    std::optional<Qt::CursorShape> appCursor;
    bool trusted = true;
    std::optional<MouseCursorShape> underPointer;
    // Counts calls to the under-pointer lookup, which is how the tests tell a cached answer from a
    // fresh one.
    int lookups = 0;

    // The callbacks capture this, so the FakeSystem must outlive the returned resolver.
    CursorShapeResolver resolver() {
        return CursorShapeResolver({[this] { return now; }, [this] { return appCursor; }, [this] { return trusted; },
                                    [] { return std::optional<QPointF>(QPointF(5, 5)); },
                                    [] { return std::vector<QRectF>{}; },
                                    [this](QPointF) {
                                        ++lookups;
                                        return underPointer;
                                    }});
    }
};

TEST(InputCursorShapeResolver, OwnSpecialCursorAnswersAtOnceAndIsCached) {
    FakeSystem system;
    auto resolver = system.resolver();
    system.appCursor = Qt::IBeamCursor;
    // A special cursor of the app's own is mapped directly, with no lookup.
    EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::iBeam);
    EXPECT_EQ(system.lookups, 0);

    // The next 50 ms of arrow samples still report the I-beam.
    system.appCursor = Qt::ArrowCursor;
    system.now += 0.04;
    EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::iBeam);
    EXPECT_EQ(system.lookups, 0);
    // 0.04 + 0.011 = 0.051 s after the I-beam answer, which is past 50 ms. A lookup runs, and with
    // nothing under the pointer it yields the arrow.
    system.now += 0.011;
    EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::arrow);
    EXPECT_EQ(system.lookups, 1);
}

TEST(InputCursorShapeResolver, UntrustedArrowIsAlwaysArrowAndLeavesTheCache) {
    FakeSystem system;
    system.trusted = false;
    system.underPointer = MouseCursorShape::pointingHand;
    auto resolver = system.resolver();
    // Five samples 0.1 s apart, each past the cache interval, still never call the lookup while
    // the resolver is untrusted.
    for (int i = 0; i < 5; ++i, system.now += 0.1) EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::arrow);
    EXPECT_EQ(system.lookups, 0);
    // A lookup time of 0 means no lookup time was ever recorded.
    EXPECT_EQ(resolver.lastLookupTime(), 0);
    EXPECT_EQ(resolver.cachedShape(), MouseCursorShape::arrow);
    // A special cursor of our own still answers.
    system.appCursor = Qt::CrossCursor;
    EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::crosshair);
}

TEST(InputCursorShapeResolver, LookupsAreAtLeastFiftyMillisecondsApart) {
    FakeSystem system;
    system.underPointer = MouseCursorShape::pointingHand;
    auto resolver = system.resolver();
    // 60 Hz samples over one second.
    for (int i = 0; i < 60; ++i, system.now += 1.0 / 60) {
        EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::pointingHand);
    }
    // Samples are 16.7 ms apart, so three steps make 0.05 s and give about 20 lookups a second. If
    // rounding leaves three steps just short of 0.05, a lookup needs four steps, which gives 15;
    // the bounds allow both.
    EXPECT_GE(system.lookups, 15);
    EXPECT_LE(system.lookups, 20);

    system.underPointer.reset();  // nothing known under the pointer: the arrow
    // After the loop's final step this lies more than 50 ms past the last sample. A fresh lookup
    // runs, and its empty answer becomes the cached arrow.
    system.now += 0.05;
    EXPECT_EQ(resolver.currentShape({}), MouseCursorShape::arrow);
    EXPECT_EQ(resolver.cachedShape(), MouseCursorShape::arrow);
}

TEST(InputCursorShapeResolver, NamesAndPointsConvert) {
    const std::pair<const char*, std::optional<MouseCursorShape>> names[] = {
        {"xterm", MouseCursorShape::iBeam},         {"text", MouseCursorShape::iBeam},
        {"hand1", MouseCursorShape::pointingHand},  {"hand2", MouseCursorShape::pointingHand},
        {"pointer", MouseCursorShape::pointingHand}, {"crosshair", MouseCursorShape::crosshair},
        {"cross", MouseCursorShape::crosshair},     {"tcross", MouseCursorShape::crosshair},
        {"left_ptr", std::nullopt},                 {"", std::nullopt}};
    // Names missing from the table, left_ptr among them, and the empty name all give nullopt.
    for (const auto& [name, shape] : names) EXPECT_EQ(CursorShapeResolver::shapeForCursorName(name), shape) << name;

    EXPECT_EQ(CursorShapeResolver::shapeMatchingCursor(Qt::PointingHandCursor), MouseCursorShape::pointingHand);
    // A Qt cursor with no recorded counterpart gives nullopt.
    EXPECT_EQ(CursorShapeResolver::shapeMatchingCursor(Qt::WaitCursor), std::nullopt);

    const std::vector<QRectF> screens = {{0, 0, 1920, 1080}, {1920, 56, 1280, 1024}};
    // y is flipped against the screens: 1000 becomes 80, that is 1080 − 1000, where 1080 is the
    // largest y any screen reaches.
    EXPECT_EQ(CursorShapeResolver::globalDisplayPoint({100, 1000}, screens), QPointF(100, 80));
    // With no screens, the point comes back unchanged.
    EXPECT_EQ(CursorShapeResolver::globalDisplayPoint({100, 1000}, {}), QPointF(100, 1000));
}

TEST(InputCursorShapeResolver, FollowsTheCursorOfTheWindowUnderThePointer) {
    testing::XTestDriver x;
    const xcb_window_t text = x.createWindow(100, 100, 200, 200);
    x.setNamedCursor(text, "xterm");
    const xcb_window_t link = x.createWindow(400, 100, 200, 200);
    x.setNamedCursor(link, "hand2");
    const xcb_window_t cross = x.createWindow(700, 100, 200, 200);
    x.setNamedCursor(cross, "crosshair");

    CursorShapeResolver resolver;
    // Moves the pointer in X root coordinates, then asks with the y flipped against the 1080-high
    // display.
    auto shapeAt = [&](int rootX, int rootY) {
        x.moveTo(rootX, rootY);
        testing::spinEventLoop(std::chrono::milliseconds(60));  // past the cache interval
        return resolver.currentShape(QPointF(rootX, 1080 - rootY));
    };
    EXPECT_EQ(shapeAt(200, 200), MouseCursorShape::iBeam);
    EXPECT_EQ(shapeAt(500, 200), MouseCursorShape::pointingHand);
    EXPECT_EQ(shapeAt(800, 200), MouseCursorShape::crosshair);
    // No test window covers (1500, 800), so the arrow is expected.
    EXPECT_EQ(shapeAt(1500, 800), MouseCursorShape::arrow);
    for (xcb_window_t w : {text, link, cross}) x.destroyWindow(w);
}

}  // namespace
}  // namespace kestrova
