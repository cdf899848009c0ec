#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova {

// One global keyboard shortcut: the virtual key code (Mac ANSI layout codes),
// the Carbon modifier mask and the text the user sees ("⌘⇧R").
struct HotKeyShortcut {
    uint32_t keyCode = 0;
    uint32_t carbonModifiers = 0;
    QString display;

    // Equal when key, modifiers and (canonically equivalent) display text are.
    friend bool operator==(const HotKeyShortcut& a, const HotKeyShortcut& b);

    // {"keyCode":…,"carbonModifiers":…,"display":…}, compact.
    QByteArray encoded() const;
    // Strict decoding: every member present with its type, the numbers
    // unsigned 32-bit integers. None when the data does not decode.
    static std::optional<HotKeyShortcut> decoded(const QByteArray& data);

    // Rebuilds a record from a display text stored alone: modifier glyphs in
    // any order, then a key name that keyCodeFromKeyName understands.
    static std::optional<HotKeyShortcut> parseLegacyDisplayString(const QString& text);
};

// The Carbon mask (platform::CarbonModifier) of a key event's modifier flags
// (platform::EventModifier); other flags are dropped.
uint32_t carbonModifiersFromEventFlags(uint64_t flags);

// The virtual key code of a letter, a digit or Escape ("Escape" or "⎋");
// none for anything else.
std::optional<uint32_t> keyCodeFromKeyName(const QString& name);

}  // namespace kestrova
