/*
 * Computes where the camera overlay sits on a canvas. Each frame is the largest 4:3 rectangle
 * inside a share of the canvas, placed in a bottom corner or the centre, then moved back inside
 * the canvas if it overhangs.
 */
#include "records/camera_overlay_frames.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr double kAspect = 4.0 / 3.0;

// The largest 4:3 size inside a `boxWidth` x `boxHeight` box.
QSizeF fitFourByThree(double boxWidth, double boxHeight) {
    if (!(boxWidth > 0) || !(boxHeight > 0)) return {0, 0};
    // A box wider than 4:3 limits the frame by its height.
    if (boxHeight < boxWidth / kAspect) return {boxHeight * kAspect, boxHeight};
    return {boxWidth, boxWidth / kAspect};
}

// Keeps the frame inside a canvas of positive size; an empty canvas leaves it as is.
QRectF keptInside(double x, double y, QSizeF size, double canvasWidth, double canvasHeight) {
    if (canvasWidth > 0 && canvasHeight > 0) {
        x = std::max(x, 0.0);
        y = std::max(y, 0.0);
        if (x + size.width() > canvasWidth) x = std::max(canvasWidth - size.width(), 0.0);
        if (y + size.height() > canvasHeight) y = std::max(canvasHeight - size.height(), 0.0);
    }
    return {x, y, size.width(), size.height()};
}

}  // namespace

QRectF cameraCornerFrame(bool right, double canvasWidth, double canvasHeight) {
    // For 1920 x 1080, the 537.6 x 302.4 box gives a 403.2 x 302.4 frame with a margin of 38.4, so
    // the right frame starts at (1478.4, 739.2).
    const QSizeF size = fitFourByThree(0.28 * canvasWidth, 0.28 * canvasHeight);
    const double margin = std::max(0.02 * canvasWidth, 16.0);
    const double x = right ? canvasWidth - size.width() - margin : margin;
    const double y = canvasHeight - size.height() - margin;
    return keptInside(x, y, size, canvasWidth, canvasHeight);
}

QRectF cameraCenterFrame(double canvasWidth, double canvasHeight) {
    const QSizeF size = fitFourByThree(0.72 * canvasWidth, 0.72 * canvasHeight);
    return keptInside((canvasWidth - size.width()) * 0.5, (canvasHeight - size.height()) * 0.5, size, canvasWidth,
                      canvasHeight);
}

}  // namespace kestrova
