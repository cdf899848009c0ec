#include "platform/input/global_input_monitor.h"
#include "platform/input/hot_key_grabs.h"
#include "platform/input/key_map.h"
#include "platform/input/pointer_space.h"
#include "platform/input/pointer_state.h"
#include "platform/input/pointer_ticker.h"
#include "platform/input/server_time_map.h"
#include "platform/input/input_xtest.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kestrova::platform {
namespace {

using testing::XTestDriver;
using testing::waitUntil;
namespace ks = testing::keysym;

TEST(InputKeyMap, MapsKeysymsToTheStoredVirtualKeyCodesBothWays) {
    struct Case {
        uint32_t keysym;
        uint16_t code;
    };
    const Case cases[] = {{'a', 0},  {'A', 0},   {'r', 15},   {'c', 8},          {'1', 18},        {'0', 29},
                          {'-', 27}, {'`', 50},  {'\\', 42},  {ks::returnKey, 36}, {ks::tab, 48},  {ks::space, 49},
                          {ks::backSpace, 51},   {ks::escape, 53}, {ks::deleteKey, 117}, {ks::f5, 96},
                          {0xffbe, 122},         {ks::left, 123}, {ks::superL, 55}, {ks::kpEnd, 83}, {ks::kp1, 83}};
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeyCodeForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
    EXPECT_EQ(keysymForVirtualKeyCode(15), uint32_t('r'));
    EXPECT_EQ(keysymForVirtualKeyCode(53), ks::escape);
    EXPECT_EQ(virtualKeyCodeForKeysym(0x1008ff13), std::nullopt);  // a media key
    EXPECT_EQ(keysymForVirtualKeyCode(10), std::nullopt);

    EXPECT_EQ(x11ModifiersForCarbonModifiers(768), XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(x11ModifiersForCarbonModifiers(2048 | 4096), XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(modifierFlagForKeysym(ks::superL), EventModifier::command);
    EXPECT_EQ(modifierFlagForKeysym(ks::altL), EventModifier::option);
    EXPECT_EQ(modifierFlagForKeysym('a'), 0u);
}

TEST(InputPointerSpace, FlipsAboutThePrimaryDisplaysBottomEdge) {
    const PointerSpace space(1080);
    EXPECT_EQ(space.fromDisplaySpace({100, 0}), QPointF(100, 1080));
    EXPECT_EQ(space.toDisplaySpace({100, 1080}), QPointF(100, 0));
    EXPECT_EQ(space.rectFromDisplaySpace({10, 20, 300, 200}), QRectF(10, 860, 300, 200));
    EXPECT_EQ(space.rectToDisplaySpace({10, 860, 300, 200}), QRectF(10, 20, 300, 200));

    // The test session's display is 1920 x 1080.
    EXPECT_EQ(PointerSpace::current().primaryBottom(), 1080);
    EXPECT_EQ(PointerSpace::primaryDisplayFrame(), QRectF(0, 0, 1920, 1080));
}

TEST(InputServerTimeMap, LearnsTheOffsetFromThePromptestArrivalAndFollowsTheCounterAcrossItsWrap) {
    ServerTimeMap map;
    struct Step {
        uint32_t serverTime;  // milliseconds
        double arrival;
        double expected;
    };
    const Step steps[] = {
        {1000, 5.010, 5.010},        // the first event: all we know is its arrival
        {2000, 6.002, 6.002},        // a prompter one tightens the offset
        {3000, 7.050, 7.002},        // a late one is placed when it happened
        {4000, 8.004, 8.002},        // and does not loosen it
        {0xFFFFFF00u, 0xFFFFFF00u / 1000.0 + 4.002, 0xFFFFFF00u / 1000.0 + 4.002},
        {0x100u, 0x100000100ull / 1000.0 + 4.009, 0x100000100ull / 1000.0 + 4.002},  // the 32-bit counter wrapped
    };
    for (const Step& step : steps) {
        EXPECT_NEAR(map.monotonicTime(step.serverTime, step.arrival), step.expected, 1e-6) << step.serverTime;
    }
}

// A server on this machine stamps events with our own clock's milliseconds:
// the stamps are the times, also for events read late, across the counter's
// wrap, and past the counter's first period of our clock.
TEST(InputServerTimeMap, TakesTheStampsOfAServerOnOurClockAsTheyAre) {
    const double period = 4294967296.0 / 1000;
    struct Step {
        uint32_t serverTime;
        double arrival;
        double expected;
    };
    const std::vector<std::vector<Step>> runs = {
        {{5000, 5.080, 5.000}, {5100, 5.101, 5.100}, {5200, 5.260, 5.200}},
        {{0xFFFFFF00u, period - 0.256 + 0.040, period - 0.256}, {0x10u, period + 0.030, period + 0.016}},
        {{2000, 3 * period + 2.300, 3 * period + 2.000}, {2100, 3 * period + 2.400, 3 * period + 2.100}},
    };
    for (const auto& run : runs) {
        ServerTimeMap map;
        for (const Step& step : run) {
            EXPECT_NEAR(map.monotonicTime(step.serverTime, step.arrival), step.expected, 1e-6) << step.serverTime;
        }
    }
}

class InputOnDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GlobalInputMonitor::shared().isAvailable()) << "run in scripts/test-session"; }
    XTestDriver x;
};

TEST_F(InputOnDisplay, PointerLocationFollowsThePointer) {
    x.moveTo(300, 200);
    EXPECT_EQ(pointerLocationInDisplaySpace(), QPointF(300, 200));
    EXPECT_EQ(PointerSpace(1080).pointerLocation(), QPointF(300, 880));
}

TEST_F(InputOnDisplay, PointerTickerReportsEachNewPositionOnceAndNothingWhileThePointerRests) {
    x.moveTo(50, 60);
    PointerTicker ticker;
    std::vector<QPointF> seen;
    QObject::connect(&ticker, &PointerTicker::pointerMoved, [&](QPointF at) { seen.push_back(at); });
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), QPointF(50, 60)) << "the first tick reports where the pointer is";

    x.moveTo(640, 480);
    ASSERT_TRUE(waitUntil([&] { return seen.back() == QPointF(640, 480); }));
    const size_t reports = seen.size();
    testing::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.size(), reports) << "a resting pointer is not reported again";
    x.moveTo(641, 480);
    EXPECT_TRUE(waitUntil([&] { return seen.back() == QPointF(641, 480); }, std::chrono::milliseconds(500)));
}

// The recording coordinator lives as long as the process, and so does its
// pointer ticker: its thread may ask where the pointer is while the process
// exits, after the exit handlers have run.
TEST(PointerStateAtExit, ThePointerIsStillReadAfterTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XTestDriver().moveTo(123, 45);
            // Registered before the first question opens the connection, so it runs after that one's handler.
            std::atexit([] {
                const bool read = pointerLocationInDisplaySpace() == QPointF(123, 45);
                std::fprintf(stderr, read ? "read after the exit handlers\n" : "not read after the exit handlers\n");
            });
            (void)pointerLocationInDisplaySpace();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^read after the exit handlers");
}

TEST_F(InputOnDisplay, MouseDownMonitorSeesLeftAndRightPressesUntilRemoved) {
    std::vector<MouseButton> seen;
    auto& monitor = GlobalInputMonitor::shared();
    const auto id = monitor.addMouseDownMonitor([&](const MouseDownEvent& event) { seen.push_back(event.button); });
    ASSERT_TRUE(id);
    x.click(1);
    x.click(2);  // middle: not a monitored press
    x.click(3);
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (std::vector{MouseButton::left, MouseButton::right}));

    monitor.removeMonitor(*id);
    x.click(1);
    testing::spinEventLoop(std::chrono::milliseconds(150));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputOnDisplay, KeyDownMonitorCarriesVirtualCodeModifiersAndRepeats) {
    std::vector<KeyDownEvent> seen;
    auto& monitor = GlobalInputMonitor::shared();
    const auto id = monitor.addKeyDownMonitor([&](const KeyDownEvent& event) { seen.push_back(event); });
    ASSERT_TRUE(id);

    x.type({ks::superL, ks::shiftL}, 'r');
    x.type({ks::controlL, ks::altL}, 'k');
    x.keyDown('a');
    x.keyDown('a');  // held: the server repeats it
    x.keyUp('a');
    const double typedFrom = monotonicSeconds();
    x.type({}, 'a');
    const double typedTo = monotonicSeconds();
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 5; }));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    monitor.removeMonitor(*id);

    // Modifier presses are not key-down events of their own.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].virtualKeyCode, 15);
    EXPECT_EQ(seen[0].modifierFlags, EventModifier::command | EventModifier::shift);
    EXPECT_EQ(seen[1].virtualKeyCode, 40);
    EXPECT_EQ(seen[1].modifierFlags, EventModifier::control | EventModifier::option);
    EXPECT_EQ(seen[2].virtualKeyCode, 0);
    EXPECT_EQ(seen[2].modifierFlags, 0u);
    EXPECT_FALSE(seen[2].isRepeat);
    EXPECT_TRUE(seen[3].isRepeat);
    EXPECT_FALSE(seen[4].isRepeat);
    // The server's stamp (whole milliseconds) on our clock.
    EXPECT_GE(seen[4].time, typedFrom - 0.002);
    EXPECT_LE(seen[4].time, typedTo + 0.002);
}

// A hot key's grab routes the keyboard to the grab while its key is held:
// modifiers let go meanwhile are up for the next keystrokes, and the hot
// key's own key typed again is a new press, not a repeat.
TEST_F(InputOnDisplay, KeysLetGoWhileAHotKeyIsHeldAreUpAfterIt) {
    struct HotKey {
        uint32_t carbonModifiers;
        uint16_t virtualKeyCode;
        std::vector<uint32_t> modifiers;
        uint32_t key;
        uint64_t flags;
    };
    const HotKey hotKeys[] = {
        {CarbonModifier::control | CarbonModifier::option, 15, {ks::controlL, ks::altL}, 'r',
         EventModifier::control | EventModifier::option},
        {CarbonModifier::command | CarbonModifier::shift, 35, {ks::superL, ks::shiftL}, 'p',
         EventModifier::command | EventModifier::shift},
    };
    // Typing goes to another application's window, as on a desktop.
    const xcb_window_t focused = x.createWindow(100, 100, 200, 200);
    xcb_set_input_focus(x.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, focused, XCB_CURRENT_TIME);
    x.sync();
    auto& grabs = HotKeyGrabs::shared();
    int fired = 0;
    grabs.setPressHandler([&](uint32_t) { ++fired; });
    for (const HotKey& hotKey : hotKeys) {
        ASSERT_EQ(grabs.grab(9, hotKey.virtualKeyCode, hotKey.carbonModifiers), 0);
        std::vector<KeyDownEvent> seen;
        auto& monitor = GlobalInputMonitor::shared();
        const auto id = monitor.addKeyDownMonitor([&](const KeyDownEvent& event) { seen.push_back(event); });
        ASSERT_TRUE(id);
        fired = 0;
        for (uint32_t modifier : hotKey.modifiers) x.keyDown(modifier);
        x.keyDown(hotKey.key);
        for (uint32_t modifier : hotKey.modifiers) x.keyUp(modifier);  // before the key itself
        x.keyUp(hotKey.key);
        x.type({}, 'a');
        x.type({}, hotKey.key);
        ASSERT_TRUE(waitUntil([&] { return seen.size() >= 3 && fired == 1; }));
        testing::spinEventLoop(std::chrono::milliseconds(100));
        monitor.removeMonitor(*id);
        grabs.release(9);

        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].modifierFlags, hotKey.flags);
        EXPECT_EQ(seen[1].virtualKeyCode, 0);
        EXPECT_EQ(seen[1].modifierFlags, 0u) << "no modifier stays held";
        EXPECT_EQ(seen[2].virtualKeyCode, hotKey.virtualKeyCode);
        EXPECT_EQ(seen[2].modifierFlags, 0u);
        EXPECT_FALSE(seen[2].isRepeat) << "the hot key's key typed again is a new press";
    }
    grabs.setPressHandler(nullptr);
    xcb_set_input_focus(x.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    x.destroyWindow(focused);
}

TEST_F(InputOnDisplay, CursorNameIsTheNameOfTheCursorUnderThePointer) {
    const xcb_window_t window = x.createWindow(400, 300, 200, 200);
    x.setNamedCursor(window, "xterm");
    x.moveTo(500, 400);
    EXPECT_TRUE(waitUntil([] { return currentCursorName() == QStringLiteral("xterm"); }));
    x.moveTo(50, 50);
    EXPECT_TRUE(waitUntil([] { return currentCursorName() != QStringLiteral("xterm"); }));
    x.destroyWindow(window);
}

TEST_F(InputOnDisplay, HotKeyFiresWithLockHeldAndIsReleasedForOthers) {
    auto& grabs = HotKeyGrabs::shared();
    std::vector<uint32_t> pressed;
    grabs.setPressHandler([&](uint32_t id) { pressed.push_back(id); });
    ASSERT_EQ(grabs.grab(7, 15, 768), 0);  // Command-Shift-R

    x.type({ks::superL, ks::shiftL}, 'r');
    x.type({ks::shiftL}, 'r');  // not the shortcut
    x.type({}, ks::capsLock);   // Caps Lock on
    x.type({ks::superL, ks::shiftL}, 'r');
    x.type({}, ks::capsLock);   // and off again
    ASSERT_TRUE(waitUntil([&] { return pressed.size() >= 2; }));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(pressed, (std::vector<uint32_t>{7, 7}));

    // Held down, the server repeats the key; the hot key fires once.
    pressed.clear();
    x.keyDown(ks::superL);
    x.keyDown(ks::shiftL);
    x.keyDown('r');
    x.keyDown('r');
    x.keyUp('r');
    x.keyUp(ks::shiftL);
    x.keyUp(ks::superL);
    ASSERT_TRUE(waitUntil([&] { return !pressed.empty(); }));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(pressed.size(), 1u);

    // While we hold it, another client's grab is refused, and after release it is not.
    auto otherGrab = [&] {
        xcb_generic_error_t* error = xcb_request_check(
            x.connection(), xcb_grab_key_checked(x.connection(), 1, x.screen()->root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT,
                                                 x.keycodeFor('r'), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    };
    EXPECT_EQ(otherGrab(), 10);
    grabs.release(7);
    EXPECT_EQ(otherGrab(), 0);

    // Now the other client holds it: our grab is refused with the server's status.
    EXPECT_EQ(grabs.grab(7, 15, 768), 10);
    EXPECT_EQ(grabs.grab(8, 10, 768), HotKeyGrabs::noSuchKey);
    grabs.setPressHandler(nullptr);
}

}  // namespace
}  // namespace kestrova::platform
