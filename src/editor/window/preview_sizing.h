#pragma once

#include "records/capture_aspect_ratio.h"

#include <QSizeF>

#include <optional>

namespace kestrova {

// How the preview area shares its height between the canvas and the player
// controls row below it, and what the row shows.

// The height kept for the controls row before it has been measured, and
// the least it ever keeps.
inline constexpr double minimumPlayerControlsHeight = 56;

// Width over height of the canvas: the chosen ratio, or for the original
// aspect the video's own once its size is known; none otherwise.
std::optional<double> canvasAspectRatio(CaptureAspectRatio ratio, QSizeF videoSize);

// The largest box of `ratio` that fits `available` less `reservedHeight` at
// the bottom; that whole space when there is no ratio or no space.
QSizeF fittedCanvasSize(QSizeF available, double reservedHeight, std::optional<double> ratio);

// The height to keep for a row measured at `measured`: its ceiling, at least
// the minimum. None when that is within half a point of `current`, so that a
// row which measures itself again does not move the canvas.
std::optional<double> playerControlsReservedHeight(double measured, double current);

// The playback position within the kept range, in seconds, for the controls.
struct PlayerControlsValues {
    double start = 0;     // where the kept range starts
    double span = 0;      // how long it is
    double elapsed = 0;   // how far the playhead is into it
    double progress = 0;  // elapsed / span, 0 for an empty range
};

// `tailTrim` 0 means no tail trim: the range ends at the duration.
PlayerControlsValues playerControlsValues(double headTrim, double tailTrim, double duration, double currentTime);

}  // namespace kestrova
