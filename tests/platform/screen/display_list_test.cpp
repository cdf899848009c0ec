/*
 * Checks on a live X display that listDisplays puts the primary monitor first, with a name and a
 * non-empty frame, and that displayWithID finds that monitor again with the same frame.
 */
#include "platform/screen/display_list.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrova::platform;

TEST(DisplayList, ListsTheMonitorsOfTheXScreenPrimaryFirst) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/test-session)";
    const auto displays = listDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_TRUE(displays.front().primary);
    EXPECT_FALSE(displays.front().name.isEmpty());
    EXPECT_GT(displays.front().frame.width(), 0);
    EXPECT_GT(displays.front().frame.height(), 0);
    const auto found = displayWithID(displays.front().id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->frame, displays.front().frame);
    // An id that no listed monitor has must give an empty result rather than some other monitor.
    EXPECT_FALSE(displayWithID(0xFFFFFFF0u));
}
