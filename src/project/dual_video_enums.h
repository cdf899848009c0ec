#pragma once

#include "platform/core/enum_text.h"

// Layout choices of a dual recording (an iPhone or iPad video together with a
// screen video of the computer).

namespace kestrova {

enum class DualVideoLayout { macOnly, iosOnly, sideBySide, iosSideBySide, pipIosOnMac, pipMacOnIos };

// The corner of the picture-in-picture video, or a free position.
enum class DualVideoPipPosition { topLeft, topRight, bottomLeft, bottomRight, custom };

template <>
struct EnumTexts<DualVideoLayout> {
    static constexpr std::array<std::pair<DualVideoLayout, std::string_view>, 6> table{{
        {DualVideoLayout::macOnly, "Mac Only"},
        {DualVideoLayout::iosOnly, "iOS Only"},
        {DualVideoLayout::sideBySide, "Side by Side"},
        {DualVideoLayout::iosSideBySide, "iOS Left"},
        {DualVideoLayout::pipIosOnMac, "iOS on Mac"},
        {DualVideoLayout::pipMacOnIos, "Mac on iOS"},
    }};
};

template <>
struct EnumTexts<DualVideoPipPosition> {
    static constexpr std::array<std::pair<DualVideoPipPosition, std::string_view>, 5> table{{
        {DualVideoPipPosition::topLeft, "Top Left"},
        {DualVideoPipPosition::topRight, "Top Right"},
        {DualVideoPipPosition::bottomLeft, "Bottom Left"},
        {DualVideoPipPosition::bottomRight, "Bottom Right"},
        {DualVideoPipPosition::custom, "Custom"},
    }};
};

}  // namespace kestrova
