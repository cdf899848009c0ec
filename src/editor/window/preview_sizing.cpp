/*
 * Pure functions that share no state: canvasAspectRatio gives the ratio that fittedCanvasSize fits
 * into the space left once the controls row, whose height playerControlsReservedHeight settles, is
 * taken off, and playerControlsValues turns the trims and playhead into the row's numbers.
 */
#include "editor/window/preview_sizing.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

std::optional<double> canvasAspectRatio(CaptureAspectRatio ratio, QSizeF videoSize) {
    if (ratio != CaptureAspectRatio::original) return aspectRatioValue(ratio);
    if (videoSize.width() > 0 && videoSize.height() > 0) {
        return videoSize.width() / std::max(videoSize.height(), 1.0);
    }
    return std::nullopt;
}

QSizeF fittedCanvasSize(QSizeF available, double reservedHeight, std::optional<double> ratio) {
    const double width = available.width();
    const double height = std::max(available.height() - reservedHeight, 0.0);
    if (!ratio || width <= 0 || height <= 0 || *ratio <= 0) return {width, height};
    // Height binds when a full-width box would be too tall: 800 by 400 at 16/9 needs 450 high, so
    // the box becomes about 711 by 400.
    if (height < width / *ratio) return {height * *ratio, height};
    return {width, width / *ratio};
}

std::optional<double> playerControlsReservedHeight(double measured, double current) {
    const double height = std::max(std::ceil(measured), minimumPlayerControlsHeight);
    // A row measured at 56.3 ceils to 57; with 57 kept already nothing changes.
    if (std::abs(height - current) > 0.5) return height;
    return std::nullopt;
}

PlayerControlsValues playerControlsValues(double headTrim, double tailTrim, double duration, double currentTime) {
    PlayerControlsValues values;
    values.start = std::max(headTrim, 0.0);
    // Example: head 2, tail 0, duration 10 and playhead 6 give start 2, end 10, span 8, elapsed 4
    // and progress 0.5.
    const double end = std::max(std::min(tailTrim > 0 ? tailTrim : duration, duration), values.start);
    values.span = std::max(end - values.start, 0.0);
    values.elapsed = std::max(std::min(currentTime, end) - values.start, 0.0);
    values.progress = values.span > 0 ? values.elapsed / values.span : 0;
    return values;
}

}  // namespace kestrova
