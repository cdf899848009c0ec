#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova::platform {

// Kestrova names keys by the virtual key codes of an ANSI Apple keyboard: the
// stored shortcut records keep them, and the keystroke track names keys from
// them. This one table maps them to and from X keysyms, for the global input
// events and for the hot-key grabs alike.
std::optional<uint16_t> virtualKeyCodeForKeysym(uint32_t keysym);

// The keysym a virtual key code is typed with when no modifier is held (the
// lower-case letter for a letter key).
std::optional<uint32_t> keysymForVirtualKeyCode(uint16_t virtualKeyCode);

// Modifier flags of a key event, with the bit values of the stored records:
// Command = Super (Mod4), Control = Ctrl, Option = Alt (Mod1), Shift = Shift.
namespace EventModifier {
inline constexpr uint64_t shift = 1ull << 17;
inline constexpr uint64_t control = 1ull << 18;
inline constexpr uint64_t option = 1ull << 19;
inline constexpr uint64_t command = 1ull << 20;
}  // namespace EventModifier

// The glyph the views show for one modifier flag: "⌘" command, "⌃" control,
// "⌥" option, "⇧" shift; empty for anything else.
QString modifierGlyph(uint64_t flag);

// The modifier flag a key sets while held (Shift_L gives shift, Super_R
// command, ...), 0 for a key that is no modifier.
uint64_t modifierFlagForKeysym(uint32_t keysym);

// Carbon-style modifier masks of the stored shortcuts.
namespace CarbonModifier {
inline constexpr uint32_t command = 256;
inline constexpr uint32_t shift = 512;
inline constexpr uint32_t option = 2048;
inline constexpr uint32_t control = 4096;
}  // namespace CarbonModifier

// The X modifier mask (Shift, Control, Mod1, Mod4) for a Carbon mask.
uint16_t x11ModifiersForCarbonModifiers(uint32_t carbonModifiers);

// The modifier flags an X key event's state holds: Super gives command,
// Shift shift, Alt (Mod1) option, Control control; Lock, NumLock and the
// button bits give nothing.
uint64_t eventFlagsForX11Modifiers(uint32_t state);

}  // namespace kestrova::platform
