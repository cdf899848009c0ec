#pragma once

#include "platform/core/enum_text.h"

#include <array>
#include <optional>

namespace kestrova {

// The output resolution of a movie export.
enum class ExportQuality { original, high4K, high1440p, medium1080p, low720p };

template <>
struct EnumTexts<ExportQuality> {
    static constexpr std::array<std::pair<ExportQuality, std::string_view>, 5> table{{
        {ExportQuality::original, "Original"},
        {ExportQuality::high4K, "4K (3840×2160)"},
        {ExportQuality::high1440p, "1440p (2560×1440)"},
        {ExportQuality::medium1080p, "1080p (1920×1080)"},
        {ExportQuality::low720p, "720p (1280×720)"},
    }};
};

// The frame rate of a movie export; the value is frames per second.
enum class ExportFrameRate { fps10 = 10, fps12 = 12, fps15 = 15, fps20 = 20, fps24 = 24, fps30 = 30, fps60 = 60 };

inline constexpr std::array<ExportFrameRate, 7> kExportFrameRates{
    ExportFrameRate::fps10, ExportFrameRate::fps12, ExportFrameRate::fps15, ExportFrameRate::fps20,
    ExportFrameRate::fps24, ExportFrameRate::fps30, ExportFrameRate::fps60};

constexpr int framesPerSecond(ExportFrameRate rate) {
    return static_cast<int>(rate);
}

// The rate with `framesPerSecond` frames per second, or no value for any other number.
constexpr std::optional<ExportFrameRate> exportFrameRate(long long framesPerSecond) {
    for (const auto rate : kExportFrameRates) {
        if (static_cast<long long>(rate) == framesPerSecond) return rate;
    }
    return std::nullopt;
}

}  // namespace kestrova
