#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova::platform {

// One key press of a window's keyboard input in the terms the stored
// shortcuts use.
struct TranslatedKey {
    // The key's virtual key code (key_map.h), found from the keysym the key
    // types without modifiers; none for a key the table does not know.
    std::optional<uint16_t> virtualKeyCode;
    // The modifiers held, as EventModifier flags.
    uint64_t modifierFlags = 0;
    // What the key types without modifiers: "r" for the R key, "1" for the
    // 1 key, " " for the space bar; empty for keys that type nothing
    // printable (arrows, function keys, Return, Escape).
    QString charactersIgnoringModifiers;
    // Shift, Control, Alt, Super, Caps Lock and the like pressed on their own.
    bool isModifierKey = false;
};

// Translates a key press an X window received: its X key code and the core
// modifier state of the event (Qt's nativeScanCode and nativeModifiers on
// X11). Nothing is known of a key code 0, which is what key events carry
// that did not come from the X server.
TranslatedKey translateX11Key(uint32_t keycode, uint32_t state);

}  // namespace kestrova::platform
