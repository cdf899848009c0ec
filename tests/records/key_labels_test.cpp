/*
 * Tests how stored key names and global shortcuts become labels for a Linux keyboard. The symbols
 * ⌃, ⌥, ⇧ and ⌘ become Ctrl, Alt, Shift and Super and are sorted into that order ahead of the
 * other keys, and ⌫ reads as Backspace.
 */
#include "records/hot_key_shortcut.h"
#include "records/key_labels.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(KeyLabels, StoredKeyNamesReadAsALinuxKeyboardLabelsThemModifiersFirstInOneOrder) {
    struct Case {
        std::vector<QString> stored;
        const char* shown;
    };
    // Any order of the four symbols gives the same label. Other keys, fn among them, keep their
    // order after the modifiers, and an empty list gives an empty string.
    const Case cases[] = {
        {{"⌃", "C"}, "Ctrl+C"},
        // The keystroke track's order, the key recorder's and the settings' all read alike.
        {{"⌃", "⌥", "⇧", "⌘", "K"}, "Ctrl+Alt+Shift+Super+K"},
        {{"⌘", "⌃", "⌥", "⇧", "K"}, "Ctrl+Alt+Shift+Super+K"},
        {{"⌘", "⇧", "⌥", "⌃", "K"}, "Ctrl+Alt+Shift+Super+K"},
        {{"⌥", "⌃", "R"}, "Ctrl+Alt+R"},
        {{"⌘", "⇧", "P"}, "Shift+Super+P"},
        {{"⌥", "⇧", "⌫"}, "Alt+Shift+Backspace"},
        // Names that are Linux's already stay, in their order.
        {{"Tab", "Esc", "Delete", "←", "K"}, "Tab+Esc+Delete+←+K"},
        {{"fn", "⌘", "F5"}, "Super+fn+F5"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(keysLabel(c.stored), c.shown) << c.shown;
    // The second argument is the separator, which defaults to "+".
    EXPECT_EQ(keysLabel({"⌘", "⇧", "P"}, " + "), "Shift + Super + P");
    EXPECT_EQ(keyLabels({"⌘", "⌃", "C"}), (std::vector<QString>{"Ctrl", "Super", "C"}));
}

TEST(KeyLabels, GlobalShortcutsShowTheirModifiersInTheOneOrder) {
    struct Case {
        HotKeyShortcut shortcut;
        const char* shown;
    };
    // 6912 is all four masks added together: 256 + 512 + 2048 + 4096. Return reads as Enter and
    // Delete as Backspace.
    const Case cases[] = {
        {{15, 768, "⌘⇧R"}, "Shift+Super+R"},
        {{53, 768, "⌘⇧Escape"}, "Shift+Super+Escape"},
        {{40, 6912, "⌘⇧⌥⌃K"}, "Ctrl+Alt+Shift+Super+K"},
        {{15, 6144, "⌥⌃R"}, "Ctrl+Alt+R"},
        {{36, 4096, "⌃Return"}, "Ctrl+Enter"},
        {{51, 2048, "⌥Delete"}, "Alt+Backspace"},
        {{0, 0, "A"}, "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcutLabel(c.shortcut), c.shown) << c.shortcut.display.toStdString();
}

}  // namespace
}  // namespace kestrova
