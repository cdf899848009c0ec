#include "platform/input/key_translation.h"

#include "platform/input/key_map.h"
#include "platform/input/x_input_connection.h"

namespace kestrova::platform {

namespace {

// Keys that only change what other keys do; pressed alone they type nothing.
bool isModifierKeysym(uint32_t keysym) {
    if (modifierFlagForKeysym(keysym) != 0) return true;
    switch (keysym) {
    case 0xffe5:  // Caps_Lock
    case 0xffe6:  // Shift_Lock
    case 0xffed:  // Hyper_L
    case 0xffee:  // Hyper_R
    case 0xff7f:  // Num_Lock
    case 0xff7e:  // Mode_switch
    case 0xfe03:  // ISO_Level3_Shift
        return true;
    default:
        return false;
    }
}

// The text a keysym types: Latin-1 printables and the Unicode keysyms.
QString charactersForKeysym(uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return QString(QChar(keysym));
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        const char32_t codePoint = keysym - 0x01000000;
        return QString::fromUcs4(&codePoint, 1);
    }
    return {};
}

}  // namespace

TranslatedKey translateX11Key(uint32_t keycode, uint32_t state) {
    TranslatedKey key;
    key.modifierFlags = eventFlagsForX11Modifiers(state);
    XInputConnection* x = keycode != 0 && keycode <= 0xff ? XInputConnection::shared() : nullptr;
    if (!x) return key;
    const uint32_t keysym = x->keysymForKeycode(xcb_keycode_t(keycode));
    key.isModifierKey = isModifierKeysym(keysym);
    key.virtualKeyCode = virtualKeyCodeForKeysym(keysym);
    key.charactersIgnoringModifiers = charactersForKeysym(keysym);
    return key;
}

}  // namespace kestrova::platform
