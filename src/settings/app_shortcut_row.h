#pragma once

#include "platform/input/key_translation.h"
#include "records/hot_key_shortcut.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class AppPreferences;
class KeyCaptureView;

// One global shortcut of the Shortcuts tab: its label and a field showing
// the shortcut. A click on the field starts capturing ("Type Shortcut…"):
// the next key pressed with a name becomes the shortcut, written to its
// preference at once (which saves and re-registers the hot keys); Escape
// alone ends capturing with nothing changed; modifier keys alone and keys
// without a name are ignored. A key without modifiers is a valid shortcut.
class AppShortcutRow : public QWidget {
    Q_OBJECT
public:
    using Getter = HotKeyShortcut (AppPreferences::*)() const;
    using Setter = void (AppPreferences::*)(const HotKeyShortcut&);

    // Binds the row to one shortcut preference of AppPreferences::shared().
    AppShortcutRow(const QString& label, Getter shortcut, Setter setShortcut, QWidget* parent = nullptr);

    bool isEditing() const { return isEditing_; }
    // The shortcut field, which a click sets capturing, and its text.
    QWidget* field() const;
    QString fieldText() const;

    // One key press while capturing.
    void handleKeyDown(const platform::TranslatedKey& key);

    // The key's name: Return, Tab, Space, Delete and Escape by key code, else
    // what the key types, trimmed, one character upper-cased; none when
    // nothing is left.
    static std::optional<QString> keyDisplayName(const platform::TranslatedKey& key);
    // "⌘", "⇧", "⌥", "⌃" for the modifiers held, in that order.
    static QString modifierSymbols(uint64_t modifierFlags);

private:
    void setEditing(bool editing);
    void refresh();

    Getter shortcut_;
    Setter setShortcut_;
    bool isEditing_ = false;
    class ShortcutField* field_;
    KeyCaptureView* capture_;
};

}  // namespace kestrova
