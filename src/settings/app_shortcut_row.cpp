/*
 * Implements one shortcut row: a label, and a ShortcutField whose click puts the row into capture
 * mode. In that mode a KeyCaptureView forwards each key press to handleKeyDown. handleKeyDown
 * ignores modifier-only and code-less keys and leaves capture on a bare Escape. Otherwise it
 * builds a HotKeyShortcut from the key code, the masked modifiers and a display name, writes it
 * through the bound setter, then leaves capture. refresh sets the field's text, and it runs on
 * every preference change and on every entry to or exit from capture.
 */
#include "settings/app_shortcut_row.h"

#include "platform/input/key_map.h"
#include "platform/style/system_colors.h"
#include "records/app_preferences.h"
#include "records/key_labels.h"
#include "settings/key_capture_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace kestrova {

namespace {

namespace modifier = platform::EventModifier;

// Only these four modifiers count; any other flags in a key's modifierFlags are masked out before
// comparing or storing.
constexpr uint64_t shortcutModifiers = modifier::command | modifier::shift | modifier::option | modifier::control;
// The key code that keyDisplayName names "Escape" and that ends capture when pressed without the
// four modifiers.
constexpr uint16_t escapeKeyCode = 53;

}  // namespace

// The clickable field that shows the shortcut, or "Type Shortcut…" on the
// accent colour while the row captures.
class ShortcutField : public QWidget {
public:
    ShortcutField(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

    const QString& text() const { return text_; }
    void display(const QString& text, bool isEditing) {
        text_ = text;
        isEditing_ = isEditing;
        // The size hint depends on the text width, so the layout is told to ask again.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        // Text width plus 10 pixels on each side, text height plus 4 on each side.
        return {fontMetrics().horizontalAdvance(text_) + 2 * 10, fontMetrics().height() + 2 * 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::SystemColors colors(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(isEditing_ ? QPen(colors.accent(), 1) : Qt::NoPen);
        painter.setBrush(isEditing_ ? platform::withOpacity(colors.accent(), 0.2) : colors.controlBackground());
        // Inset by half a pixel so the one-pixel accent outline lies fully inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(colors.label());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) onTap_();
    }

private:
    std::function<void()> onTap_;
    QString text_;
    bool isEditing_ = false;
};

AppShortcutRow::AppShortcutRow(const QString& label, Getter shortcut, Setter setShortcut, QWidget* parent)
    : QWidget(parent), shortcut_(shortcut), setShortcut_(setShortcut) {
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(label, this));
    row->addStretch(1);
    field_ = new ShortcutField([this] { setEditing(true); }, this);
    row->addWidget(field_);
    // Parented to the field, which places it under the field.
    capture_ = new KeyCaptureView(field_);  // lies under the field, 1 × 1 and drawing nothing
    // The field follows the preference even when it is changed elsewhere; while capturing, refresh
    // keeps showing "Type Shortcut…".
    connect(&AppPreferences::shared(), &AppPreferences::changed, this, &AppShortcutRow::refresh);
    refresh();
}

QWidget* AppShortcutRow::field() const { return field_; }

QString AppShortcutRow::fieldText() const { return field_->text(); }

void AppShortcutRow::setEditing(bool editing) {
    isEditing_ = editing;
    // The capture view is switched on or off with the row, and its callback routes each key press
    // to handleKeyDown.
    capture_->setState(editing, [this](const platform::TranslatedKey& key) { handleKeyDown(key); });
    refresh();
}

void AppShortcutRow::refresh() {
    // shortcut_ is a member-function pointer, called on the shared preferences to read this row's
    // shortcut.
    field_->display(isEditing_ ? QStringLiteral("Type Shortcut…") : shortcutLabel((AppPreferences::shared().*shortcut_)()),
                 isEditing_);
}

void AppShortcutRow::handleKeyDown(const platform::TranslatedKey& key) {
    // Modifier-only presses and keys without a code leave the row capturing.
    if (key.isModifierKey || !key.virtualKeyCode) return;
    const uint64_t modifiers = key.modifierFlags & shortcutModifiers;
    // Escape with any of the four modifiers is not a cancel and goes on to become a shortcut named
    // "Escape".
    if (*key.virtualKeyCode == escapeKeyCode && modifiers == 0) {
        setEditing(false);
        return;
    }
    const std::optional<QString> name = keyDisplayName(key);
    // A key without a name also leaves the row capturing.
    if (!name) return;
    // With ⌘ and ⇧ held over the A key, the display text is "⌘⇧A"; the same modifiers are also
    // stored converted by carbonModifiersFromEventFlags.
    const HotKeyShortcut shortcut{*key.virtualKeyCode, carbonModifiersFromEventFlags(modifiers),
                                  modifierSymbols(modifiers) + *name};
    (AppPreferences::shared().*setShortcut_)(shortcut);
    // Capture ends only after the write, so refresh then shows the new shortcut.
    setEditing(false);
}

std::optional<QString> AppShortcutRow::keyDisplayName(const platform::TranslatedKey& key) {
    // A missing key code becomes 0xffff, which matches no case, so the typed characters decide the
    // name.
    switch (key.virtualKeyCode.value_or(0xffff)) {
    case 36: return QStringLiteral("Return");
    case 48: return QStringLiteral("Tab");
    case 49: return QStringLiteral("Space");
    case 51: return QStringLiteral("Delete");
    case escapeKeyCode: return QStringLiteral("Escape");
    default: break;
    }
    const QString characters = key.charactersIgnoringModifiers.trimmed();
    if (characters.isEmpty()) return std::nullopt;
    // Counted in code points, so a single character outside the basic plane is still treated as
    // one; "a" gives "A", while "ab" is kept as typed.
    if (characters.toUcs4().size() == 1) return characters.toUpper();
    return characters;
}

QString AppShortcutRow::modifierSymbols(uint64_t modifierFlags) {
    QString symbols;
    // The fixed order means ⌃ and ⌘ held together give "⌘⌃".
    for (const uint64_t flag : {modifier::command, modifier::shift, modifier::option, modifier::control}) {
        if (modifierFlags & flag) symbols += platform::modifierGlyph(flag);
    }
    return symbols;
}

}  // namespace kestrova
