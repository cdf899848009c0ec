#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kestrova {

// A control that records one key combination as a list of key names: the
// glyphs of the modifiers held, always in the order "⌘" (Super), "⌃" (Ctrl),
// "⌥" (Alt), "⇧" (Shift), then the key's name: "SPACE", "ENTER", "ESC",
// "TAB", "⌫", "DELETE", "HOME", "END", "PAGE UP", "PAGE DOWN", the arrows
// "↑" "↓" "←" "→", "F1" to "F20", otherwise the key's character in upper
// case ("K", "7", "/").
//
// A click starts recording, another click ends it with the keys unchanged.
// While it records, the next key press anywhere in the application is
// captured: keysRecorded reports the new list (the owner stores it and hands
// it back with setKeys) and recording ends. The captured press reaches no
// widget, menu or shortcut. A modifier pressed on its own, and a key that has
// no name pressed without a modifier, pass on and recording goes on; Escape is
// recorded, not a cancel. Repeats of the captured key pass on.
//
// The label shows the keys as chips joined by "+", each named as a Linux
// keyboard labels it ("Ctrl", "Super", "Backspace") and the modifiers in the
// order Ctrl, Alt, Shift, Super (records/key_labels.h), or "Click to record
// shortcut", with a keyboard symbol at the end; while recording, a red
// record symbol and "Press keys..." inside an accent outline.
class KeyShortcutRecorder : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeyShortcutRecorder(QWidget* parent = nullptr);
    ~KeyShortcutRecorder() override;

    const std::vector<QString>& keys() const { return keys_; }
    // Shows `keys`, and names them as shown in the accessible description
    // ("Ctrl+Alt+R"); reports nothing.
    void setKeys(std::vector<QString> keys);

    bool isRecording() const { return isRecording_; }
    void setRecording(bool recording);

    // The list a key press records: modifier glyphs for EventModifier
    // `modifierFlags`, then the name of the key with `virtualKeyCode` (the
    // key map's codes) typing `characters` when no modifier is held. Empty
    // when neither a modifier nor a named key is there.
    static std::vector<QString> keyList(uint64_t modifierFlags, std::optional<uint16_t> virtualKeyCode,
                                        const QString& characters);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void keysRecorded(const std::vector<QString>& keys);
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool capture(const QKeyEvent& event);

    std::vector<QString> keys_;
    bool isRecording_ = false;
};

}  // namespace kestrova
