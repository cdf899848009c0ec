#pragma once

#include "platform/core/enum_text.h"

// The editor's choices for the canvas behind the video and the click effect.
// Each text is at once the stored form, the picker label and the identity.

namespace kestrova {

// What fills the canvas behind the video.
enum class BackgroundType { image, gradient, color, none };

// How the video sits in the canvas.
enum class CanvasContentModeSetting { fit, fill, manualCrop };

// The effect drawn at mouse clicks; the cursor renderer's click effects have
// the same cases with the same texts.
enum class ClickEffect { none, ring, ripple, target, pulse, burst, echo, flash };

template <>
struct EnumTexts<BackgroundType> {
    static constexpr std::array<std::pair<BackgroundType, std::string_view>, 4> table{{
        {BackgroundType::image, "Image"},
        {BackgroundType::gradient, "Gradient"},
        {BackgroundType::color, "Color"},
        {BackgroundType::none, "Hidden"},
    }};
};

template <>
struct EnumTexts<CanvasContentModeSetting> {
    static constexpr std::array<std::pair<CanvasContentModeSetting, std::string_view>, 3> table{{
        {CanvasContentModeSetting::fit, "Fit"},
        {CanvasContentModeSetting::fill, "Fill"},
        {CanvasContentModeSetting::manualCrop, "Manual Crop"},
    }};
};

template <>
struct EnumTexts<ClickEffect> {
    static constexpr std::array<std::pair<ClickEffect, std::string_view>, 8> table{{
        {ClickEffect::none, "None"},
        {ClickEffect::ring, "Highlight"},
        {ClickEffect::ripple, "Ripple"},
        {ClickEffect::target, "Target"},
        {ClickEffect::pulse, "Pulse"},
        {ClickEffect::burst, "Burst"},
        {ClickEffect::echo, "Echo"},
        {ClickEffect::flash, "Flash"},
    }};
};

}  // namespace kestrova
