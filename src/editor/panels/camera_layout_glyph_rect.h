#pragma once

#include "records/camera_enums.h"

#include <QRectF>

namespace kestrova {

// Where the camera sits on the miniature screen of a layout tile (y down):
// pip a square a quarter of the screen's width near the lower right corner;
// fullScreen the screen inset by 0.18 of its width left and right and 0.12
// of its height top and bottom; halfLeft and halfRight a box 0.34 of the
// screen's width and height in the lower left and lower right.
QRectF cameraLayoutGlyphRect(CameraDisplayMode mode, const QRectF& screen);

}  // namespace kestrova
