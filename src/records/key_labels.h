#pragma once

#include <QString>

#include <vector>

namespace kestrova {

struct HotKeyShortcut;

// What the user reads for the key names that keystroke tracks, keystroke
// annotations and stored shortcuts keep: the stored names stay as they are
// ("⌘", "⌃", "⌥", "⇧", "⌫"), and everything shown names the keys as a Linux
// keyboard labels them.

// One key: "⌘" Super, "⌃" Ctrl, "⌥" Alt, "⇧" Shift, "⌫" Backspace; any
// other name as it is.
QString keyLabel(const QString& keyName);

// Keys pressed together, joined by `separator`: {"⌃", "C"} gives "Ctrl+C".
QString keysLabel(const std::vector<QString>& keyNames, const QString& separator = QStringLiteral("+"));

// A global shortcut: its stored text's modifier glyphs, then its key, as in
// "Super+Shift+R" for "⌘⇧R". The keys stored as "Return" and "Delete" read
// "Enter" and "Backspace".
QString shortcutLabel(const HotKeyShortcut& shortcut);

}  // namespace kestrova
