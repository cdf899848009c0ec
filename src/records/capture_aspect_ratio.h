#pragma once

#include "platform/core/enum_text.h"

#include <optional>

namespace kestrova {

// The aspect ratio to which a captured picture (or the editor's canvas) is cropped.
enum class CaptureAspectRatio { original, ratio16x9, ratio9x16, ratio4x3, ratio1x1, ratio21x9 };

template <>
struct EnumTexts<CaptureAspectRatio> {
    static constexpr std::array<std::pair<CaptureAspectRatio, std::string_view>, 6> table{{
        {CaptureAspectRatio::original, "Original"},
        {CaptureAspectRatio::ratio16x9, "16:9"},
        {CaptureAspectRatio::ratio9x16, "9:16"},
        {CaptureAspectRatio::ratio4x3, "4:3"},
        {CaptureAspectRatio::ratio1x1, "1:1"},
        {CaptureAspectRatio::ratio21x9, "21:9"},
    }};
};

// Width divided by height; no value for `original`, which is not cropped.
constexpr std::optional<double> aspectRatioValue(CaptureAspectRatio ratio) {
    switch (ratio) {
    case CaptureAspectRatio::original: return std::nullopt;
    case CaptureAspectRatio::ratio16x9: return 16.0 / 9.0;
    case CaptureAspectRatio::ratio9x16: return 9.0 / 16.0;
    case CaptureAspectRatio::ratio4x3: return 4.0 / 3.0;
    case CaptureAspectRatio::ratio1x1: return 1.0;
    case CaptureAspectRatio::ratio21x9: return 7.0 / 3.0;
    }
    return std::nullopt;
}

// Width over height of an output canvas of `ratio` for a source of
// `sourceWidth` x `sourceHeight`: the ratio's own value, or for `original`
// the source's width over its height (a height under 1 counts as 1).
constexpr double canvasRatioValue(CaptureAspectRatio ratio, double sourceWidth, double sourceHeight) {
    return aspectRatioValue(ratio).value_or(sourceWidth / (sourceHeight > 1 ? sourceHeight : 1.0));
}

}  // namespace kestrova
