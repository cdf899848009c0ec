#pragma once

#include "platform/core/enum_text.h"

namespace kestrova {

// The look of the pointer drawn over the video. `automatic` follows the cursor
// shape recorded at each moment (see resolveAutoCursorStyle).
enum class CursorStyle {
    automatic,
    defaultArrow,
    bigArrow,
    beaconArrow,
    liquidLens,
    pointer,
    iBeam,
    crosshair,
    hidden,
};

template <>
struct EnumTexts<CursorStyle> {
    static constexpr std::array<std::pair<CursorStyle, std::string_view>, 9> table{{
        {CursorStyle::automatic, "Auto"},
        {CursorStyle::defaultArrow, "Arrow"},
        {CursorStyle::bigArrow, "Big Arrow"},
        {CursorStyle::beaconArrow, "Beacon Arrow"},
        {CursorStyle::liquidLens, "Liquid Lens"},
        {CursorStyle::pointer, "Pointer"},
        {CursorStyle::iBeam, "I-Beam"},
        {CursorStyle::crosshair, "Crosshair"},
        {CursorStyle::hidden, "Hidden"},
    }};
};

// The label of a style in the editor's cursor panel: its stored text, except
// that `pointer` reads "Hand".
inline QString cursorStyleDisplayName(CursorStyle style) {
    return style == CursorStyle::pointer ? QStringLiteral("Hand") : enumText(style);
}

}  // namespace kestrova
