#pragma once

#include <QString>

#include <vector>

namespace kestrova {

struct HotKeyShortcut;

// What the user reads for the key names that keystroke tracks, keystroke
// annotations and stored shortcuts keep: the stored names stay as they are
// ("⌘", "⌃", "⌥", "⇧", "⌫", in whatever order they were stored), and
// everything shown names the keys as a Linux keyboard labels them, the
// modifiers always first and always in one order: Ctrl, Alt, Shift, Super.
// The key recorder, the shortcut settings, tooltips and keystroke badges all
// name keys through these functions.

// One key: "⌘" Super, "⌃" Ctrl, "⌥" Alt, "⇧" Shift, "⌫" Backspace; any
// other name as it is.
QString keyLabel(const QString& keyName);

// Keys pressed together, each named, in the order they are shown: the
// modifiers Ctrl, Alt, Shift, Super, then the other keys in their own order.
// {"⌘", "⇧", "P"} gives {"Shift", "Super", "P"}.
std::vector<QString> keyLabels(const std::vector<QString>& keyNames);

// Those labels joined by `separator`: {"⌘", "⌃", "C"} gives "Ctrl+Super+C".
QString keysLabel(const std::vector<QString>& keyNames, const QString& separator = QStringLiteral("+"));

// A global shortcut: its stored text's modifier glyphs, then its key, as in
// "Shift+Super+R" for "⌘⇧R". The keys stored as "Return" and "Delete" read
// "Enter" and "Backspace".
QString shortcutLabel(const HotKeyShortcut& shortcut);

}  // namespace kestrova
