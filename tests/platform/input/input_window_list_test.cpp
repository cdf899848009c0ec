/*
 * Checks that the on-screen window list reports mapped top-level windows front to back, with
 * titles, owner class, PID, bounds, layer and opacity read from their X properties. The test
 * creates three windows: one decorated with properties, one marked as a dock, and one unmapped. It
 * locates entries with two small helpers keyed on the window number, and at the end confirms that
 * a destroyed window drops out of a fresh list.
 */
#include "platform/screen/window_list.h"
#include "platform/input/input_xtest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova::platform {
namespace {

// Returns a copy of the matching entry, or nullopt when the window is not listed.
std::optional<WindowListEntry> find(const std::vector<WindowListEntry>& list, uint32_t window) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.windowNumber == window; });
    if (it == list.end()) return std::nullopt;
    return *it;
}

// When the window is absent this yields `list.size()`, one past the last valid index.
size_t indexOf(const std::vector<WindowListEntry>& list, uint32_t window) {
    return size_t(std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.windowNumber == window; }) -
                  list.begin());
}

// The test session runs no window manager: the list falls back to the
// root's mapped children, reading the same properties a manager would set.
TEST(InputWindowList, ListsMappedWindowsFrontToBackWithTheirProperties) {
    testing::XTestDriver x;
    const xcb_window_t back = x.createWindow(100, 120, 400, 300);
    x.setTextProperty(back, "_NET_WM_NAME", "UTF8_STRING", "Réglages");
    // WM_CLASS holds two NUL-terminated strings, instance then class; the length of 19 keeps both
    // terminators. The owner name is expected to be the second string.
    x.setTextProperty(back, "WM_CLASS", "STRING", std::string("mirror\0Mirror Tool\0", 19));
    x.setCardinalProperty(back, "_NET_WM_PID", 4242);
    // Half of the full 32-bit opacity range, so the entry's alpha should read as 0.5.
    x.setCardinalProperty(back, "_NET_WM_WINDOW_OPACITY", 0x80000000u);

    const xcb_window_t front = x.createWindow(50, 60, 200, 100);
    x.setTextProperty(front, "WM_NAME", "STRING", "plain title");
    const xcb_atom_t dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    // A dock window type is what the layer of 20 expected below rests on.
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, front, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        1, &dock);

    const xcb_window_t hidden = x.createWindow(0, 0, 50, 50);
    xcb_unmap_window(x.connection(), hidden);
    // Flushes the creations and property changes to the server so the listing sees them all.
    x.sync();

    const auto list = listOnScreenWindows();
    ASSERT_TRUE(list);
    const auto backEntry = find(*list, back);
    const auto frontEntry = find(*list, front);
    ASSERT_TRUE(backEntry && frontEntry);
    EXPECT_FALSE(find(*list, hidden));
    // `front` was created after `back`, so it stacks above it and must come earlier in the list.
    EXPECT_LT(indexOf(*list, front), indexOf(*list, back));

    EXPECT_EQ(backEntry->windowName, QStringLiteral("Réglages"));
    EXPECT_EQ(backEntry->ownerName, QStringLiteral("Mirror Tool"));
    EXPECT_EQ(backEntry->ownerPID, 4242);
    EXPECT_EQ(backEntry->bounds, QRectF(100, 120, 400, 300));
    EXPECT_EQ(backEntry->layer, 0);
    EXPECT_NEAR(backEntry->alpha, 0.5, 1e-6);

    EXPECT_EQ(frontEntry->windowName, QStringLiteral("plain title"));
    EXPECT_EQ(frontEntry->ownerName, QString());
    EXPECT_EQ(frontEntry->ownerPID, 0);
    EXPECT_EQ(frontEntry->layer, 20);
    EXPECT_EQ(frontEntry->alpha, 1.0);

    x.destroyWindow(front);
    x.destroyWindow(back);
    x.destroyWindow(hidden);
    const auto after = listOnScreenWindows();
    ASSERT_TRUE(after);
    EXPECT_FALSE(find(*after, back));
}

}  // namespace
}  // namespace kestrova::platform
