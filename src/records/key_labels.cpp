/*
 * Turns stored key names into the labels shown to the user. keyLabels puts the modifiers first in
 * a fixed order and then the other keys. keysLabel joins that list, and shortcutLabel cuts a
 * stored shortcut's text into names before calling keysLabel.
 */
#include "records/key_labels.h"

#include "records/hot_key_shortcut.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace kestrova {

namespace {

// The stored modifier glyphs in the order they are shown: Ctrl, Alt, Shift, Super.
const std::array<QString, 4> modifierOrder = {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"),
                                              QStringLiteral("⌘")};

// Keys whose stored name is the other keyboard's label for them.
std::optional<QString> relabeledKey(uint32_t keyCode) {
    // Decided by key code rather than stored text, so the label does not depend on how the key was
    // spelled.
    switch (keyCode) {
    case 36: return QStringLiteral("Enter");  // stored as "Return"
    case 51: return QStringLiteral("Backspace");  // stored as "Delete"
    default: return std::nullopt;
    }
}

}  // namespace

QString keyLabel(const QString& keyName) {
    if (keyName == u"⌘") return QStringLiteral("Super");
    if (keyName == u"⌃") return QStringLiteral("Ctrl");
    if (keyName == u"⌥") return QStringLiteral("Alt");
    if (keyName == u"⇧") return QStringLiteral("Shift");
    if (keyName == u"⌫") return QStringLiteral("Backspace");
    return keyName;
}

std::vector<QString> keyLabels(const std::vector<QString>& keyNames) {
    std::vector<QString> labels;
    // Walking modifierOrder rather than the input fixes the order and lists a repeated modifier
    // once. Other names keep their duplicates and their order.
    for (const QString& modifier : modifierOrder) {
        if (std::find(keyNames.begin(), keyNames.end(), modifier) != keyNames.end()) labels.push_back(keyLabel(modifier));
    }
    for (const QString& name : keyNames) {
        if (std::find(modifierOrder.begin(), modifierOrder.end(), name) == modifierOrder.end())
            labels.push_back(keyLabel(name));
    }
    return labels;
}

QString keysLabel(const std::vector<QString>& keyNames, const QString& separator) {
    const std::vector<QString> labels = keyLabels(keyNames);
    return QStringList(labels.begin(), labels.end()).join(separator);
}

QString shortcutLabel(const HotKeyShortcut& shortcut) {
    const QString modifierGlyphs = QStringLiteral("⌘⌃⌥⇧");
    const QString& display = shortcut.display;
    std::vector<QString> keys;
    qsizetype key = 0;
    while (key < display.size() && modifierGlyphs.contains(display[key])) keys.push_back(display.mid(key++, 1));
    if (const std::optional<QString> relabeled = relabeledKey(shortcut.keyCode)) {
        keys.push_back(*relabeled);
    } else if (key < display.size()) {
        keys.push_back(display.mid(key));
    }
    return keysLabel(keys);
}

}  // namespace kestrova
