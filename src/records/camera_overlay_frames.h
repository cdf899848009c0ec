#pragma once

#include "records/camera_enums.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kestrova {

// A suggested look of the camera overlay, filled by the camera-overlay planner
// and applied by the editor.
struct CameraOverlayRecommendation {
    CameraDisplayMode displayMode = CameraDisplayMode::pip;
    QPointF position;
    QSizeF overlaySize;
    CameraShapeStyle cameraShape = CameraShapeStyle::circle;
    double cameraBorderWidth = 0;
    double cameraShadowOpacity = 0;
    double cameraScale = 1;

    bool operator==(const CameraOverlayRecommendation&) const = default;
};

// The camera frame of the half-screen modes: a 4:3 frame in a bottom corner of
// a `canvasWidth` x `canvasHeight` canvas (origin top left, y down), at the
// right when `right`, else at the left.
QRectF cameraCornerFrame(bool right, double canvasWidth, double canvasHeight);

// The camera frame of the full-screen mode: a 4:3 frame centred on the canvas.
QRectF cameraCenterFrame(double canvasWidth, double canvasHeight);

}  // namespace kestrova
