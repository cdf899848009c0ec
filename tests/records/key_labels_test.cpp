#include "records/hot_key_shortcut.h"
#include "records/key_labels.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(KeyLabels, StoredKeyNamesReadAsALinuxKeyboardLabelsThem) {
    EXPECT_EQ(keysLabel({"⌃", "C"}), "Ctrl+C");
    EXPECT_EQ(keysLabel({"⌘", "⌥", "⇧", "⌫"}, " + "), "Super + Alt + Shift + Backspace");
    // Names that are Linux's already stay.
    EXPECT_EQ(keysLabel({"Tab", "Esc", "Delete", "←", "K"}), "Tab+Esc+Delete+←+K");
    EXPECT_EQ(keysLabel({}), "");
}

TEST(KeyLabels, GlobalShortcutsKeepTheirModifierOrder) {
    struct Case {
        HotKeyShortcut shortcut;
        const char* shown;
    };
    const Case cases[] = {
        {{15, 768, "⌘⇧R"}, "Super+Shift+R"},
        {{53, 768, "⌘⇧Escape"}, "Super+Shift+Escape"},
        {{40, 6912, "⌘⇧⌥⌃K"}, "Super+Shift+Alt+Ctrl+K"},
        {{36, 4096, "⌃Return"}, "Ctrl+Enter"},
        {{51, 2048, "⌥Delete"}, "Alt+Backspace"},
        {{0, 0, "A"}, "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcutLabel(c.shortcut), c.shown) << c.shortcut.display.toStdString();
}

}  // namespace
}  // namespace kestrova
