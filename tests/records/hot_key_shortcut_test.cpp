/*
 * Tests hot-key shortcuts: parsing the old display texts of modifier symbols and one key into a
 * key code and Carbon modifier mask, key-name and event-flag conversion, the strict JSON form, and
 * equality. The masks are 256 for ⌘, 512 for ⇧, 2048 for ⌥ and 4096 for ⌃, so ⌘⇧ is 768.
 */
#include "platform/input/key_map.h"
#include "records/hot_key_shortcut.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A case with no keyCode must fail to parse, and its modifiers are then unused.
struct LegacyCase {
    QString text;
    std::optional<uint32_t> keyCode;
    uint32_t modifiers = 0;
};

TEST(HotKeyShortcut, ParsesLegacyDisplayTexts) {
    // Modifiers may come in any order and may repeat (⌘⌘ counts once). Exactly one key must come
    // last, and only letters in either case, digits and Escape or ⎋ are accepted. Space, F5,
    // punctuation and é are refused.
    const std::vector<LegacyCase> cases = {
        {"⌘⇧Escape", 53, 768},
        {"⌘⇧⎋", 53, 768},
        {"⌘⇧R", 15, 768},
        {"⌘⇧r", 15, 768},
        {"R", 15, 0},
        {"⌃⌥⌘⇧A", 0, 256 + 512 + 2048 + 4096},
        {"⌥⌃K", 40, 6144},
        {"⌘⌘5", 23, 256},
        {"⇧9", 25, 512},
        {"⌘Space", std::nullopt},
        {"⌘F5", std::nullopt},
        {"R⌘", std::nullopt},
        {"⌘⇧", std::nullopt},
        {"", std::nullopt},
        {"⌘:", std::nullopt},
        {"⌘@", std::nullopt},
        {"⌘é", std::nullopt},
    };
    for (const LegacyCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto parsed = HotKeyShortcut::parseLegacyDisplayString(c.text);
        ASSERT_EQ(parsed.has_value(), c.keyCode.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->keyCode, *c.keyCode);
        EXPECT_EQ(parsed->carbonModifiers, c.modifiers);
        // The display text is kept exactly as given, lower-case letters included.
        EXPECT_EQ(parsed->display, c.text);
    }
}

TEST(HotKeyShortcut, KeyCodesAndModifierFlags) {
    const std::vector<std::pair<QString, uint32_t>> codes = {
        {"A", 0}, {"S", 1}, {"C", 8}, {"R", 15}, {"P", 35}, {"0", 29}, {"5", 23}, {"6", 22}, {"9", 25}, {"z", 6}};
    for (const auto& [name, code] : codes) EXPECT_EQ(keyCodeFromKeyName(name), code) << name.toStdString();
    EXPECT_EQ(keyCodeFromKeyName("escape"), 53u);
    // Key names match without regard to case, as "escape" shows, but Tab has no code here.
    EXPECT_EQ(keyCodeFromKeyName("Tab"), std::nullopt);

    // Caps lock and bit 23 are dropped, while ⌥ and ⌃ give 2048 + 4096 = 6144.
    EXPECT_EQ(carbonModifiersFromEventFlags(platform::EventModifier::command | platform::EventModifier::shift), 768u);
    EXPECT_EQ(carbonModifiersFromEventFlags(uint64_t(1) << 16), 0u);  // caps lock
    EXPECT_EQ(carbonModifiersFromEventFlags(platform::EventModifier::option | platform::EventModifier::control |
                                            (uint64_t(1) << 23)),
              6144u);
}

TEST(HotKeyShortcut, JsonFormIsStrict) {
    const HotKeyShortcut shortcut{15, 768, "⌘⇧R"};
    // The JSON is compact, with the keys in this order.
    EXPECT_EQ(shortcut.encoded(), QByteArray(R"({"keyCode":15,"carbonModifiers":768,"display":"⌘⇧R"})"));
    EXPECT_EQ(HotKeyShortcut::decoded(shortcut.encoded()), shortcut);
    // Extra fields and another key order are accepted, and the full 32-bit range holds.
    EXPECT_EQ(HotKeyShortcut::decoded(R"({"display":"x","keyCode":4294967295,"carbonModifiers":0,"more":1})")->keyCode,
              4294967295u);

    // Each of these fails: a missing display; a key code that is negative, above 2^32 − 1,
    // fractional or quoted; a display that is not a string; an array; or text that is not JSON.
    for (const char* bad : {R"({"keyCode":15,"carbonModifiers":768})",
                            R"({"keyCode":-1,"carbonModifiers":768,"display":"R"})",
                            R"({"keyCode":4294967296,"carbonModifiers":768,"display":"R"})",
                            R"({"keyCode":1.5,"carbonModifiers":768,"display":"R"})",
                            R"({"keyCode":"15","carbonModifiers":768,"display":"R"})",
                            R"({"keyCode":15,"carbonModifiers":768,"display":7})", "[]", "garbage"}) {
        EXPECT_EQ(HotKeyShortcut::decoded(bad), std::nullopt) << bad;
    }
}

TEST(HotKeyShortcut, EqualityComparesCanonicalDisplayTexts) {
    // Display texts that differ in case are unequal, and so are different masks.
    EXPECT_NE((HotKeyShortcut{15, 768, "⌘⇧R"}), (HotKeyShortcut{15, 768, "⌘⇧r"}));
    EXPECT_NE((HotKeyShortcut{15, 768, "R"}), (HotKeyShortcut{15, 256, "R"}));
    // é as one code point equals e with a combining accent, so display texts are compared after
    // Unicode normalisation.
    EXPECT_EQ((HotKeyShortcut{1, 0, "\u00e9"}), (HotKeyShortcut{1, 0, "e\u0301"}));
}

}  // namespace
}  // namespace kestrova
