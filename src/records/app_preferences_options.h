/*
 * Enumerations for user preferences. Each one except the countdown has an EnumTexts table that
 * gives every value its display label. A table holds one row per enumerator, so adding an
 * enumerator means adding a row and raising the array size.
 */
#pragma once

#include "platform/core/enum_text.h"

namespace kestrova {

// Seconds counted down before a recording starts.
enum class CountdownOption { none = 0, oneSecond = 1, twoSeconds = 2, threeSeconds = 3 };

enum class ExportQualityOption { original, high, medium, low };

template <>
struct EnumTexts<ExportQualityOption> {
    static constexpr std::array<std::pair<ExportQualityOption, std::string_view>, 4> table{{
        {ExportQualityOption::original, "Original"},
        {ExportQualityOption::high, "High (4K)"},
        {ExportQualityOption::medium, "Medium (1080p)"},
        {ExportQualityOption::low, "Low (720p)"},
    }};
};

enum class ExportFormatOption { mov, mp4, gif };

template <>
struct EnumTexts<ExportFormatOption> {
    static constexpr std::array<std::pair<ExportFormatOption, std::string_view>, 3> table{{
        {ExportFormatOption::mov, "MOV"},
        {ExportFormatOption::mp4, "MP4"},
        {ExportFormatOption::gif, "GIF"},
    }};
};

// The labels for the concrete languages are written in those languages' own scripts rather than
// translated.
enum class AppLanguage { system, english, chinese, japanese };

template <>
struct EnumTexts<AppLanguage> {
    static constexpr std::array<std::pair<AppLanguage, std::string_view>, 4> table{{
        {AppLanguage::system, "System"},
        {AppLanguage::english, "English"},
        {AppLanguage::chinese, "简体中文"},
        {AppLanguage::japanese, "日本語"},
    }};
};

}  // namespace kestrova
