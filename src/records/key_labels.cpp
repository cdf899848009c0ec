#include "records/key_labels.h"

#include "records/hot_key_shortcut.h"

#include <QStringList>

#include <optional>

namespace kestrova {

namespace {

// Keys whose stored name is the other keyboard's label for them.
std::optional<QString> relabeledKey(uint32_t keyCode) {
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

QString keysLabel(const std::vector<QString>& keyNames, const QString& separator) {
    QStringList labels;
    for (const QString& name : keyNames) labels.push_back(keyLabel(name));
    return labels.join(separator);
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
