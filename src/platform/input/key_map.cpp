#include "platform/input/key_map.h"

#include <xcb/xproto.h>

#include <array>
#include <utility>

namespace kestrova::platform {

namespace {

// {keysym, virtual key code}. Where several keysyms share a code, the first
// one listed is the key's unmodified keysym, used to find it for grabs.
constexpr std::array<std::pair<uint32_t, uint16_t>, 151> kKeyTable{{
    // letters
    {0x61, 0}, {0x73, 1}, {0x64, 2}, {0x66, 3}, {0x68, 4}, {0x67, 5}, {0x7a, 6}, {0x78, 7},
    {0x63, 8}, {0x76, 9}, {0x62, 11}, {0x71, 12}, {0x77, 13}, {0x65, 14}, {0x72, 15},
    {0x79, 16}, {0x74, 17}, {0x6f, 31}, {0x75, 32}, {0x69, 34}, {0x70, 35}, {0x6c, 37},
    {0x6a, 38}, {0x6b, 40}, {0x6e, 45}, {0x6d, 46},
    {0x41, 0}, {0x53, 1}, {0x44, 2}, {0x46, 3}, {0x48, 4}, {0x47, 5}, {0x5a, 6}, {0x58, 7},
    {0x43, 8}, {0x56, 9}, {0x42, 11}, {0x51, 12}, {0x57, 13}, {0x45, 14}, {0x52, 15},
    {0x59, 16}, {0x54, 17}, {0x4f, 31}, {0x55, 32}, {0x49, 34}, {0x50, 35}, {0x4c, 37},
    {0x4a, 38}, {0x4b, 40}, {0x4e, 45}, {0x4d, 46},
    // digits and punctuation of the main block
    {0x31, 18}, {0x32, 19}, {0x33, 20}, {0x34, 21}, {0x36, 22}, {0x35, 23}, {0x3d, 24},
    {0x39, 25}, {0x37, 26}, {0x2d, 27}, {0x38, 28}, {0x30, 29}, {0x5d, 30}, {0x5b, 33},
    {0x27, 39}, {0x3b, 41}, {0x5c, 42}, {0x2c, 43}, {0x2f, 44}, {0x2e, 47}, {0x60, 50},
    {0x20, 49},
    // editing and navigation
    {0xff0d, 36},  // Return
    {0xff09, 48},  // Tab
    {0xfe20, 48},  // ISO_Left_Tab
    {0xff08, 51},  // BackSpace
    {0xff1b, 53},  // Escape
    {0xffff, 117}, // Delete (forward delete)
    {0xff6a, 114}, // Help
    {0xff63, 114}, // Insert sits where Help sits on an Apple keyboard
    {0xff50, 115}, // Home
    {0xff55, 116}, // Prior (page up)
    {0xff57, 119}, // End
    {0xff56, 121}, // Next (page down)
    {0xff51, 123}, {0xff53, 124}, {0xff54, 125}, {0xff52, 126},  // Left Right Down Up
    // function keys
    {0xffbe, 122}, {0xffbf, 120}, {0xffc0, 99}, {0xffc1, 118}, {0xffc2, 96}, {0xffc3, 97},
    {0xffc4, 98}, {0xffc5, 100}, {0xffc6, 101}, {0xffc7, 109}, {0xffc8, 103}, {0xffc9, 111},
    {0xffca, 105}, {0xffcb, 107}, {0xffcc, 113}, {0xffcd, 106}, {0xffce, 64}, {0xffcf, 79},
    {0xffd0, 80}, {0xffd1, 90},
    // modifiers
    {0xffeb, 55}, {0xffec, 54},  // Super_L Super_R: Command
    {0xffe1, 56}, {0xffe2, 60},  // Shift_L Shift_R
    {0xffe5, 57},                // Caps_Lock
    {0xffe9, 58}, {0xffea, 61},  // Alt_L Alt_R: Option
    {0xffe7, 58}, {0xffe8, 61},  // Meta_L Meta_R
    {0xfe03, 61},                // ISO_Level3_Shift (AltGr)
    {0xffe3, 59}, {0xffe4, 62},  // Control_L Control_R
    // keypad, with and without NumLock
    {0xffb0, 82}, {0xffb1, 83}, {0xffb2, 84}, {0xffb3, 85}, {0xffb4, 86}, {0xffb5, 87},
    {0xffb6, 88}, {0xffb7, 89}, {0xffb8, 91}, {0xffb9, 92},
    {0xff9e, 82}, {0xff9c, 83}, {0xff99, 84}, {0xff9b, 85}, {0xff96, 86}, {0xff9d, 87},
    {0xff98, 88}, {0xff95, 89}, {0xff97, 91}, {0xff9a, 92},
    {0xffae, 65}, {0xff9f, 65}, {0xffaa, 67}, {0xffab, 69}, {0xff7f, 71}, {0xffaf, 75},
    {0xff8d, 76}, {0xffad, 78}, {0xffbd, 81},
}};

}  // namespace

std::optional<uint16_t> virtualKeyCodeForKeysym(uint32_t keysym) {
    for (const auto& [candidate, code] : kKeyTable) {
        if (candidate == keysym) return code;
    }
    return std::nullopt;
}

std::optional<uint32_t> keysymForVirtualKeyCode(uint16_t virtualKeyCode) {
    for (const auto& [keysym, code] : kKeyTable) {
        if (code == virtualKeyCode) return keysym;
    }
    return std::nullopt;
}

QString modifierGlyph(uint64_t flag) {
    switch (flag) {
    case EventModifier::command: return QStringLiteral("⌘");
    case EventModifier::control: return QStringLiteral("⌃");
    case EventModifier::option: return QStringLiteral("⌥");
    case EventModifier::shift: return QStringLiteral("⇧");
    default: return {};
    }
}

uint64_t modifierFlagForKeysym(uint32_t keysym) {
    switch (keysym) {
    case 0xffe1: case 0xffe2: return EventModifier::shift;
    case 0xffe3: case 0xffe4: return EventModifier::control;
    case 0xffe9: case 0xffea: case 0xffe7: case 0xffe8: return EventModifier::option;
    case 0xffeb: case 0xffec: return EventModifier::command;
    default: return 0;
    }
}

uint16_t x11ModifiersForCarbonModifiers(uint32_t carbonModifiers) {
    uint16_t mask = 0;
    if (carbonModifiers & CarbonModifier::command) mask |= XCB_MOD_MASK_4;
    if (carbonModifiers & CarbonModifier::shift) mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & CarbonModifier::option) mask |= XCB_MOD_MASK_1;
    if (carbonModifiers & CarbonModifier::control) mask |= XCB_MOD_MASK_CONTROL;
    return mask;
}

uint64_t eventFlagsForX11Modifiers(uint32_t state) {
    uint64_t flags = 0;
    if (state & XCB_MOD_MASK_4) flags |= EventModifier::command;
    if (state & XCB_MOD_MASK_SHIFT) flags |= EventModifier::shift;
    if (state & XCB_MOD_MASK_1) flags |= EventModifier::option;
    if (state & XCB_MOD_MASK_CONTROL) flags |= EventModifier::control;
    return flags;
}

}  // namespace kestrova::platform
