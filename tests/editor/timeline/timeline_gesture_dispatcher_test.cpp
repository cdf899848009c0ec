/*
 * Tests how a timeline gesture dispatcher gives each press either to the topmost hit item or to
 * the content gestures, and how it tells a tap from a drag by the receiver's own drag distance.
 * The fixture's items are read by the dispatcher through a lambda that returns a reference to the
 * fixture's vector, so the erase during a drag in the first test changes the list it reads. Every
 * callback appends to one shared log, and each case compares that log after a press, moves and
 * release in that order. The second test covers the withheld single tap, the double tap and hover.
 */
#include "editor/timeline/timeline_gesture_dispatcher.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Items that log what they are given, over content gestures that do too.
struct DispatchFixture {
    TimelineItems items;
    QStringList log;
    int handled = 0;
    // Declared after items, log and handled, so these members are already built when the lambdas
    // and contentGestures() capture this; the last callback counts events and is checked at the
    // end of the first test.
    TimelineGestureDispatcher dispatcher{[this]() -> const TimelineItems& { return items; }, contentGestures(),
                                         [this] { ++handled; }};

    TimelineGestureDispatcher::ContentGestures contentGestures() {
        TimelineGestureDispatcher::ContentGestures gestures;
        // The content logs only the x of each drag move, so a case shows which moves went past the
        // threshold.
        gestures.onDragChanged = [this](const TimelineDrag& drag) {
            log << QStringLiteral("content drag %1").arg(drag.location.x());
        };
        gestures.onDragEnded = [this](const TimelineDrag&) { log << QStringLiteral("content end"); };
        gestures.onTap = [this](QPointF) { log << QStringLiteral("content tap"); };
        return gestures;
    }

    // An item over `rect` at `z` that takes presses, dragging after `distance`.
    TimelineItem& add(const QString& id, double z, QRectF rect, double distance) {
        TimelineItem item;
        item.id = id;
        item.z = z;
        item.bounds = rect;
        // The hit shape is what is tested for a press; bounds alone are not enough, as the
        // painting overlay below shows.
        item.hitShape.addRect(rect);
        item.dragDistance = distance;
        item.onTap = [this, id](QPointF) { log << id + QStringLiteral(" tap"); };
        item.onDragChanged = [this, id](const TimelineDrag& drag) {
            log << id + QStringLiteral(" drag %1").arg(drag.location.x());
        };
        item.onDragEnded = [this, id](const TimelineDrag&) { log << id + QStringLiteral(" end"); };
        items.push_back(item);
        // Items come in stacking order, topmost last.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
        return *std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id == id; });
    }
};

TEST(TimelineGestureDispatcherTest, EachPressBelongsToTheTopmostItemOrTheContentWithItsOwnDistance) {
    DispatchFixture f;
    f.add(QStringLiteral("block"), 10, QRectF(100, 50, 100, 40), 10);
    // The handle spans x 150 to 170, inside the block, and its higher z gives it presses there.
    f.add(QStringLiteral("handle"), 200, QRectF(150, 0, 20, 190), 10);
    f.add(QStringLiteral("flag"), 100, QRectF(300, 24, 40, 20), 5);
    // A shape that only paints never takes the press.
    TimelineItem overlay = TimelineItem::painting(QStringLiteral("overlay"), 300, QRectF(0, 0, 1000, 190), {});
    // Even with a hit shape over its full 1000 by 190 bounds at z 300, the overlay takes no press,
    // so the cases reach the items below.
    overlay.hitShape.addRect(overlay.bounds);
    f.items.push_back(overlay);

    struct Case {
        const char* what;
        QPointF from;
        std::vector<double> xs;
        QStringList log;
    };
    // The drag starts with the move that reaches the distance: the block from 110 is a tap at 119
    // (9 pt) but drags at 120 (10 pt); the content ignores the move to 503 (3 pt) and logs 504 (4
    // pt).
    const Case cases[] = {
        {"9 pt on a block is a tap", {110, 60}, {119}, {"block tap"}},
        {"10 pt on a block drags it", {110, 60}, {120, 130}, {"block drag 120", "block drag 130", "block end"}},
        {"the handle lies above the block", {160, 60}, {175}, {"handle drag 175", "handle end"}},
        {"a flag drags after 5 pt", {310, 30}, {315}, {"flag drag 315", "flag end"}},
        {"the content drags after 4 pt", {500, 30}, {503, 504}, {"content drag 504", "content end"}},
        {"and taps below that", {500, 30}, {503}, {"content tap"}},
        // A drag that leaves its item stays with it.
        {"a block drag away from the block", {110, 60}, {600}, {"block drag 600", "block end"}},
    };
    for (const Case& c : cases) {
        f.log.clear();
        f.dispatcher.press(c.from);
        for (double x : c.xs) f.dispatcher.move({x, c.from.y()});
        // Release is at the last move's x, so it adds no travel of its own.
        f.dispatcher.release({c.xs.back(), c.from.y()});
        EXPECT_EQ(f.log, c.log) << c.what;
    }
    EXPECT_GT(f.handled, 0);

    // An item that goes away during its drag gets nothing more, and the
    // content does not take over.
    f.log.clear();
    f.dispatcher.press({110, 60});
    f.dispatcher.move({130, 60});
    // The block is removed after its drag has begun at 130; the later move and release log
    // nothing, not even its end.
    f.items.erase(std::remove_if(f.items.begin(), f.items.end(), [](const auto& i) { return i.id == "block"; }),
                  f.items.end());
    f.dispatcher.move({140, 60});
    f.dispatcher.release({140, 60});
    EXPECT_EQ(f.log, QStringList{"block drag 130"});
}

TEST(TimelineGestureDispatcherTest, ADoubleTapReplacesTheWaitingTapAndHoverFollowsThePointer) {
    DispatchFixture f;
    TimelineItem& flag = f.add(QStringLiteral("flag"), 100, QRectF(300, 24, 40, 20), 5);
    flag.onDoubleTap = [&f](QPointF) { f.log << QStringLiteral("flag double"); };
    flag.toolTip = QStringLiteral("Marker");
    flag.onHover = [&f](bool on) { f.log << (on ? QStringLiteral("flag in") : QStringLiteral("flag out")); };
    // In milliseconds; both taps below fall within it.
    f.dispatcher.setDoubleTapInterval(200);

    f.dispatcher.press({310, 30});
    f.dispatcher.release({310, 30});
    EXPECT_TRUE(f.log.isEmpty());
    f.dispatcher.press({311, 30});
    f.dispatcher.release({311, 30});
    EXPECT_EQ(f.log, QStringList{"flag double"});

    // A single tap fires once the interval has passed.
    f.log.clear();
    f.dispatcher.press({310, 30});
    f.dispatcher.release({310, 30});
    // The single tap is held back until the interval passes, so the test waits up to 2 s for it to
    // reach the log.
    ASSERT_TRUE(testing::waitUntil([&] { return !f.log.isEmpty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(f.log, QStringList{"flag tap"});

    f.log.clear();
    // (320, 30) lies inside the flag's rect from 300 to 340 and 24 to 44.
    f.dispatcher.hover(QPointF(320, 30));
    EXPECT_EQ(f.dispatcher.hoveredItemID(), "flag");
    EXPECT_EQ(f.dispatcher.toolTipAt({320, 30}), "Marker");
    f.dispatcher.hover(std::nullopt);
    EXPECT_EQ(f.log, (QStringList{"flag in", "flag out"}));
    EXPECT_TRUE(f.dispatcher.toolTipAt({10, 10}).isEmpty());
}

}  // namespace
}  // namespace kestrova
