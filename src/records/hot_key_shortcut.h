#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova {

// Carbon-style modifier bits of a stored shortcut. They keep their values on
// Linux; the hot-key layer maps Command to Super, Option to Alt.
namespace carbon {
inline constexpr uint32_t commandKey = 256;
inline constexpr uint32_t shiftKey = 512;
inline constexpr uint32_t optionKey = 2048;
inline constexpr uint32_t controlKey = 4096;
}  // namespace carbon

// Bits of a keyboard event's modifier flags, as stored shortcuts and the
// settings window's key capture exchange them.
namespace eventFlags {
inline constexpr uint64_t shift = uint64_t(1) << 17;
inline constexpr uint64_t control = uint64_t(1) << 18;
inline constexpr uint64_t option = uint64_t(1) << 19;
inline constexpr uint64_t command = uint64_t(1) << 20;
}  // namespace eventFlags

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

uint32_t carbonModifiersFromEventFlags(uint64_t flags);

// The virtual key code of a letter, a digit or Escape ("Escape" or "⎋");
// none for anything else.
std::optional<uint32_t> keyCodeFromKeyName(const QString& name);

}  // namespace kestrova
