/*
 * A button that toggles recording on each click. While recording, it filters every event of the
 * application, swallows ShortcutOverride, and turns the next nameable key press into a key list
 * through translateX11Key and keyList. It then emits keysRecorded and stops recording. It shows
 * keys_, which change only through setKeys, as chips or a prompt. sizeHint uses the same fonts,
 * constants and keyLabels that paintEvent draws with, so its width fits the drawing. The
 * destructor ends any recording so the application filter is removed.
 */
#include "editor/inspectors/key_shortcut_recorder.h"

#include "platform/input/key_map.h"
#include "platform/input/key_translation.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "records/key_labels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

namespace modifier = platform::EventModifier;

// The names of keys that type nothing readable, by virtual key code.
std::optional<QString> namedKey(uint16_t virtualKeyCode) {
    // Fixed names for listed virtual key codes. Any other code gives nullopt, and keyList then
    // falls back to the typed characters.
    switch (virtualKeyCode) {
    case 36: case 76: return QStringLiteral("ENTER");
    case 48: return QStringLiteral("TAB");
    case 49: return QStringLiteral("SPACE");
    case 51: return QStringLiteral("⌫");
    case 53: return QStringLiteral("ESC");
    case 117: return QStringLiteral("DELETE");
    case 115: return QStringLiteral("HOME");
    case 119: return QStringLiteral("END");
    case 116: return QStringLiteral("PAGE UP");
    case 121: return QStringLiteral("PAGE DOWN");
    case 123: return QStringLiteral("←");
    case 124: return QStringLiteral("→");
    case 125: return QStringLiteral("↓");
    case 126: return QStringLiteral("↑");
    case 122: return QStringLiteral("F1");
    case 120: return QStringLiteral("F2");
    case 99: return QStringLiteral("F3");
    case 118: return QStringLiteral("F4");
    case 96: return QStringLiteral("F5");
    case 97: return QStringLiteral("F6");
    case 98: return QStringLiteral("F7");
    case 100: return QStringLiteral("F8");
    case 101: return QStringLiteral("F9");
    case 109: return QStringLiteral("F10");
    case 103: return QStringLiteral("F11");
    case 111: return QStringLiteral("F12");
    case 105: return QStringLiteral("F13");
    case 107: return QStringLiteral("F14");
    case 113: return QStringLiteral("F15");
    case 106: return QStringLiteral("F16");
    case 64: return QStringLiteral("F17");
    case 79: return QStringLiteral("F18");
    case 80: return QStringLiteral("F19");
    case 90: return QStringLiteral("F20");
    default: return std::nullopt;
    }
}

// The look of the label.
constexpr int kPadding = 6;
constexpr int kSpacing = 6;
// sizeHint and paintEvent share these sizes, so the measured width stays equal to what is painted.
constexpr int kSymbolSize = 16;
constexpr int kChipHorizontalPadding = 6;
constexpr int kChipVerticalPadding = 2;
constexpr int kChipSpacing = 2;

QFont chipFont() { return platform::systemFont(14, QFont::Normal, true); }
QFont promptFont() { return platform::textStyleFont(platform::TextStyle::body); }
QFont plusFont() { return platform::textStyleFont(platform::TextStyle::caption); }

}  // namespace

KeyShortcutRecorder::KeyShortcutRecorder(QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(QStringLiteral("Keys"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button never takes keyboard focus. Key presses reach it only through the application
    // filter while recording.
    setFocusPolicy(Qt::NoFocus);
    // A click while recording stops it with keys_ unchanged.
    connect(this, &QAbstractButton::clicked, this, [this] { setRecording(!isRecording_); });
}

// Ends any recording so the application no longer filters events through a destroyed object.
KeyShortcutRecorder::~KeyShortcutRecorder() { setRecording(false); }

void KeyShortcutRecorder::setKeys(std::vector<QString> keys) {
    // An equal list changes nothing, and no call here emits a signal.
    if (keys == keys_) return;
    keys_ = std::move(keys);
    setAccessibleDescription(keysLabel(keys_));
    // The width from sizeHint depends on the keys, so the layout is asked to measure again.
    updateGeometry();
    update();
}

void KeyShortcutRecorder::setRecording(bool recording) {
    // Repeated calls do nothing, so the filter is installed at most once and recordingChanged
    // fires only on a real change.
    if (recording == isRecording_) return;
    isRecording_ = recording;
    // Application-wide while recording: the press is taken before any
    // window, widget or shortcut sees it.
    if (recording) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    update();
    emit recordingChanged(recording);
}

std::vector<QString> KeyShortcutRecorder::keyList(uint64_t modifierFlags, std::optional<uint16_t> virtualKeyCode,
                                                  const QString& characters) {
    std::vector<QString> keys;
    // The modifier order is fixed here, whatever order the keys were pressed in.
    for (const uint64_t flag : {modifier::command, modifier::control, modifier::option, modifier::shift}) {
        if (modifierFlags & flag) keys.push_back(platform::modifierGlyph(flag));
    }
    std::optional<QString> name = virtualKeyCode ? namedKey(*virtualKeyCode) : std::nullopt;
    // A named key wins over its characters, so the space bar gives "SPACE", not " ". Otherwise
    // characters are upper-cased; for example, "k" becomes "K".
    if (!name && !characters.isEmpty()) name = characters.toUpper();
    if (name) keys.push_back(*name);
    // Empty only when no modifier is held and the key has neither a name nor characters.
    return keys;
}

bool KeyShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    // Outside recording, events get the default handling.
    if (!isRecording_) return QAbstractButton::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed for the key press, which then comes here instead of
        // triggering a shortcut.
        event->accept();
        // Accepting the override and returning true stops shortcut handling, so the matching
        // KeyPress comes here.
        return true;
    case QEvent::KeyPress:
        // capture's result decides whether the press is consumed or passes on.
        return capture(static_cast<const QKeyEvent&>(*event));
    default:
        return QAbstractButton::eventFilter(watched, event);
    }
}

bool KeyShortcutRecorder::capture(const QKeyEvent& event) {
    // Works from the native scan code and native modifiers rather than from Qt's key value.
    const platform::TranslatedKey key = platform::translateX11Key(event.nativeScanCode(), event.nativeModifiers());
    // A lone modifier passes on and recording continues.
    if (key.isModifierKey) return false;
    std::vector<QString> keys = keyList(key.modifierFlags, key.virtualKeyCode, key.charactersIgnoringModifiers);
    // With nothing nameable, the press passes on and recording continues.
    if (keys.empty()) return false;
    emit keysRecorded(keys);
    // keysRecorded is emitted before recording ends, so its receivers still see isRecording() as
    // true.
    setRecording(false);
    return true;
}

QSize KeyShortcutRecorder::sizeHint() const {
    // The height is the tallest of a chip, the symbol and a prompt line, plus padding on both
    // sides.
    const int chipHeight = QFontMetrics(chipFont()).height() + 2 * kChipVerticalPadding;
    const int contentHeight = std::max({chipHeight, kSymbolSize, QFontMetrics(promptFont()).height()});
    // Space for one symbol and its gap is counted in every state: the record symbol while
    // recording, and the keyboard symbol at the end otherwise.
    int contentWidth = kSymbolSize + kSpacing;
    if (isRecording_) {
        contentWidth += QFontMetrics(promptFont()).horizontalAdvance(QStringLiteral("Press keys..."));
    } else if (keys_.empty()) {
        contentWidth += QFontMetrics(promptFont()).horizontalAdvance(QStringLiteral("Click to record shortcut"));
    } else {
        const QFontMetrics chip(chipFont());
        const int plus = QFontMetrics(plusFont()).horizontalAdvance(QStringLiteral("+"));
        const std::vector<QString> labels = keyLabels(keys_);
        for (size_t i = 0; i < labels.size(); ++i) {
            // Each "+" adds its width plus chip spacing on both sides. For example, chips with
            // label widths 30 and 20 and a "+" of width 8 give 22 + 42 + 12 + 32 = 108, and 120
            // with padding.
            if (i > 0) contentWidth += plus + 2 * kChipSpacing;
            contentWidth += chip.horizontalAdvance(labels[i]) + 2 * kChipHorizontalPadding;
        }
    }
    return {contentWidth + 2 * kPadding, contentHeight + 2 * kPadding};
}

// The minimum width is only the padding and one symbol, so a narrow layout can squeeze the label
// below its natural width.
QSize KeyShortcutRecorder::minimumSizeHint() const { return {2 * kPadding + kSymbolSize, sizeHint().height()}; }

void KeyShortcutRecorder::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = isRecording_ ? 2 : 1;
    // Insetting by half the stroke keeps the outline inside the widget. The stroke is 2 px and
    // accent-coloured while recording.
    const QRectF frame = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, 6, 6);
    painter.fillPath(shape, colors.controlBackground());
    painter.setPen(QPen(isRecording_ ? colors.accent() : platform::withOpacity(colors.gray(), 0.3), stroke));
    painter.drawPath(shape);

    const QRect content = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // QRect::center rounds down to whole pixels, so half a pixel is added to centre the symbols
    // and chips vertically.
    const double middle = content.center().y() + 0.5;
    double x = content.left();
    const auto symbolAt = [&](double left, const QString& name, const QColor& color) {
        platform::SymbolIcons::draw(painter, name, QRectF(left, middle - kSymbolSize / 2.0, kSymbolSize, kSymbolSize),
                                    color);
    };
    const auto textAt = [&](double left, const QString& text, const QFont& font, const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        const QFontMetricsF metrics(font);
        painter.drawText(QRectF(left, content.top(), metrics.horizontalAdvance(text) + 1, content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        // Returns the text's advance so the caller can step x past the "+".
        return metrics.horizontalAdvance(text);
    };

    if (isRecording_) {
        symbolAt(x, QStringLiteral("record.circle"), colors.red());
        textAt(x + kSymbolSize + kSpacing, QStringLiteral("Press keys..."), promptFont(), colors.secondaryLabel());
        // While recording, only the record symbol and the prompt are drawn, with no keyboard
        // symbol.
        return;
    }
    if (keys_.empty()) {
        textAt(x, QStringLiteral("Click to record shortcut"), promptFont(), colors.secondaryLabel());
    } else {
        const QFontMetricsF chipMetrics(chipFont());
        const double chipHeight = chipMetrics.height() + 2 * kChipVerticalPadding;
        // The same keyLabels call as in sizeHint, so the measured and painted chips match.
        const std::vector<QString> labels = keyLabels(keys_);
        for (size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) x += kChipSpacing + textAt(x, QStringLiteral("+"), plusFont(), colors.secondaryLabel()) + kChipSpacing;
            const QString& label = labels[i];
            const QRectF chip(x, middle - chipHeight / 2,
                              chipMetrics.horizontalAdvance(label) + 2 * kChipHorizontalPadding, chipHeight);
            QPainterPath chipShape;
            chipShape.addRoundedRect(chip, 4, 4);
            painter.fillPath(chipShape, platform::withOpacity(colors.gray(), 0.2));
            painter.setFont(chipFont());
            painter.setPen(colors.label());
            painter.drawText(chip, Qt::AlignCenter, label);
            // The next "+" starts at this chip's right edge, after the chip spacing.
            x = chip.right();
        }
    }
    // The keyboard symbol is anchored to the content's right edge, apart from where the chips end.
    symbolAt(content.right() - kSymbolSize, QStringLiteral("keyboard"), colors.secondaryLabel());
}

}  // namespace kestrova
