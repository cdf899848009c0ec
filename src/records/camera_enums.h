#pragma once

#include "platform/core/enum_text.h"

// Choices for the camera overlay.

namespace kestrova {

// The mask shape of the camera picture.
enum class CameraShapeStyle { circle, spline, rectangle, rounded };

// A ready-made camera look offered by the camera panel.
enum class CameraTemplate { frameless, circle, rounded };

// How the camera is laid over the screen recording.
enum class CameraDisplayMode { pip, fullScreen, halfLeft, halfRight };

template <>
struct EnumTexts<CameraShapeStyle> {
    static constexpr std::array<std::pair<CameraShapeStyle, std::string_view>, 4> table{{
        {CameraShapeStyle::circle, "Circle"},
        {CameraShapeStyle::spline, "Organic"},
        {CameraShapeStyle::rectangle, "Rect"},
        {CameraShapeStyle::rounded, "Rounded"},
    }};
};

template <>
struct EnumTexts<CameraTemplate> {
    static constexpr std::array<std::pair<CameraTemplate, std::string_view>, 3> table{{
        {CameraTemplate::frameless, "Borderless"},
        {CameraTemplate::circle, "Circle"},
        {CameraTemplate::rounded, "Rounded"},
    }};
};

// Listed in picker order: PIP, Left, Full, Right.
template <>
struct EnumTexts<CameraDisplayMode> {
    static constexpr std::array<std::pair<CameraDisplayMode, std::string_view>, 4> table{{
        {CameraDisplayMode::pip, "PIP"},
        {CameraDisplayMode::halfLeft, "Left"},
        {CameraDisplayMode::fullScreen, "Full"},
        {CameraDisplayMode::halfRight, "Right"},
    }};
};

}  // namespace kestrova
