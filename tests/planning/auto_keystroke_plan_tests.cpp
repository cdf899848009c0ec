/*
 * Checks AutoKeystrokePlan, which cleans key names and groups keyboard events into shortcut badges
 * inside kept time ranges. The grouping table covers which key sets count as shortcuts, how short
 * presses are lengthened and repeats joined, the 0.0001 s tolerance at kept-range edges and how
 * same-time badges are ordered. A separate test checks that each badge gets a fresh id.
 */
#include "planning/auto_keystroke_plan.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Builds a KeyboardEvent; the default duration of 0.12 s is also the shortest badge length
// expected below, so a 0.05 s press comes out as 0.12.
KeyboardEvent press(double t, QStringList keys, double duration = 0.12) {
    KeyboardEvent event;
    event.timestamp = t;
    event.keys = std::move(keys);
    event.duration = duration;
    return event;
}

// Holds the expected fields of one badge; the id is left out because badges get new ids, which are
// checked on their own.
struct Badge {
    double timestamp;
    QStringList keys;
    double duration;
};

// The size check is an ASSERT so the loop never indexes past the end of actual; times are compared
// to 1e-12 because joined durations are sums such as 1.17 + 0.12 - 1.
void expectBadges(const std::vector<KeyboardEvent>& actual, const std::vector<Badge>& expected, const char* name) {
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].timestamp, expected[i].timestamp, 1e-12) << name << " #" << i;
        EXPECT_EQ(actual[i].keys, expected[i].keys) << name << " #" << i;
        EXPECT_NEAR(actual[i].duration, expected[i].duration, 1e-12) << name << " #" << i;
    }
}

// The gap from 20 to 30 between these ranges lets the cases test both a range end and a range
// start.
const std::vector<TimeRange> kept{{0, 20}, {30, 40}};
const QStringList copy{"⌘", "C"};

TEST(AutoKeystrokePlan, CleansKeyNames) {
    // Whitespace is trimmed, empty and whitespace-only names are dropped, and a repeat such as
    // "C\n" is removed after cleaning, so first-seen order ⌘, C remains.
    EXPECT_EQ(AutoKeystrokePlan::normalizedKeys({" ⌘ ", "", "\n", "C", "⌘", "C\n"}), (QStringList{"⌘", "C"}));
}

TEST(AutoKeystrokePlan, GroupsShortcutPressesIntoBadges) {
    struct Case {
        const char* name;
        std::vector<KeyboardEvent> events;
        std::vector<Badge> expected;
    };
    // Worked cases: presses at 1 and 1.17 are 0.17 s apart, so they join with length 1.17 + 0.12 -
    // 1 = 0.29; 10.1 + 0.3 - 10 gives 0.4. Presses at 1, 1.1 and 1.2 give one badge for the first
    // two and a new one at 1.2, because 1.2 is 0.2 s after the first press. At 20.0002 the press
    // is past the tolerance and is dropped, 29.99995 is within it of 30 and is kept, and 25 lies
    // in the gap.
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"modifiers alone and plain typing", {press(1, {"⌘", "⇧"}), press(2, {"⇧", "A"}), press(3, {"a"})}, {}},
        {"shift with tab", {press(1, {"⇧", "Tab"})}, {{1, {"⇧", "Tab"}, 0.12}}},
        {"cleaned before testing and storing", {press(1, {" ⌘", "C ", "⌘"})}, {{1, copy, 0.12}}},
        {"short press lengthened, long press kept", {press(1, copy, 0.05), press(2, copy, 0.5)},
         {{1, copy, 0.12}, {2, copy, 0.5}}},
        {"repeat within 0.18 s joins", {press(1, copy), press(1.17, copy)}, {{1, copy, 0.29}}},
        {"repeat after 0.19 s does not", {press(1, copy), press(1.19, copy)}, {{1, copy, 0.12}, {1.19, copy, 0.12}}},
        {"the same keys in another order differ", {press(1, copy), press(1.1, {"C", "⌘"})},
         {{1, copy, 0.12}, {1.1, {"C", "⌘"}, 0.12}}},
        {"joined length reaches the later release", {press(10.0, copy, 0.12), press(10.1, copy, 0.3)},
         {{10.0, copy, 0.4}}},
        {"window measured from the first press", {press(1, copy), press(1.1, copy), press(1.2, copy)},
         {{1, copy, 0.22}, {1.2, copy, 0.12}}},
        {"kept ranges: end included within the tolerance, start too",
         {press(20, copy), press(20.0002, {"⌘", "V"}), press(29.99995, {"⌘", "X"}), press(25, {"⌘", "Z"})},
         {{20, copy, 0.12}, {29.99995, {"⌘", "X"}, 0.12}}},
        {"times within the tolerance: fewer keys first",
         {press(5.00005, {"⌘", "⇧", "S"}), press(5, {"⌘", "S"})},
         {{5, {"⌘", "S"}, 0.12}, {5.00005, {"⌘", "⇧", "S"}, 0.12}}},
        {"times within the tolerance: fewer keys first, even when a little later",
         {press(5, {"⌘", "⇧", "S"}), press(5.00005, {"⌘", "S"})},
         {{5.00005, {"⌘", "S"}, 0.12}, {5, {"⌘", "⇧", "S"}, 0.12}}},
    };
    // Without any kept range even a valid shortcut yields no badge.
    for (const Case& c : cases) expectBadges(AutoKeystrokePlan::groupKeystrokes(c.events, kept), c.expected, c.name);
    EXPECT_TRUE(AutoKeystrokePlan::groupKeystrokes({press(1, copy)}, {}).empty());
}

TEST(AutoKeystrokePlan, EveryBadgeHasANewIdentity) {
    const KeyboardEvent single = press(1, copy);
    const std::vector<KeyboardEvent> badges = AutoKeystrokePlan::groupKeystrokes({single}, kept);
    ASSERT_EQ(badges.size(), 1u);
    // The badge must not reuse the source event's id and must not be null.
    EXPECT_NE(badges[0].id, single.id);
    EXPECT_FALSE(badges[0].id.isNull());
}

}  // namespace
}  // namespace kestrova
