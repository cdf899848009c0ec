/*
 * Classifies a camera overlay by its border width and shadow opacity into one of three looks, and
 * sets an overlay to one of those looks. The frameless thresholds used for reading sit far below
 * the minimums used when applying a framed look, so the two functions agree after any apply. A
 * third function gives the panel label for each display mode.
 */
#include "project/camera_template.h"

#include "project/annotation.h"

#include <algorithm>

namespace kestrova {

namespace {

// The border floor for framed looks; at 4 it is well above the 0.01 frameless threshold below.
constexpr double kFramedBorderWidth = 4;
constexpr double kFramedShadowOpacity = 0.3;

}  // namespace

CameraTemplate cameraTemplateOf(const Annotation& camera) {
    // Both values must be near zero to count as frameless: border 0 with shadow 0.3 is framed and
    // falls to the shape test, giving circle for a circular shape.
    if (camera.cameraBorderWidth <= 0.01 && camera.cameraShadowOpacity <= 0.02) return CameraTemplate::frameless;
    return camera.cameraShape == CameraShapeStyle::circle ? CameraTemplate::circle : CameraTemplate::rounded;
}

void applyCameraTemplate(Annotation& camera, CameraTemplate look) {
    switch (look) {
    case CameraTemplate::frameless:
        camera.cameraShape = CameraShapeStyle::circle;
        camera.cameraBorderWidth = 0;
        camera.cameraShadowOpacity = 0;
        return;
    case CameraTemplate::circle:
    case CameraTemplate::rounded:
        camera.cameraShape = look == CameraTemplate::circle ? CameraShapeStyle::circle : CameraShapeStyle::rounded;
        // A wider border is kept: a 6 pt border stays 6 and a 1 pt border becomes 4; shadow works
        // the same way against 0.3.
        camera.cameraBorderWidth = std::max(camera.cameraBorderWidth, kFramedBorderWidth);
        camera.cameraShadowOpacity = std::max(camera.cameraShadowOpacity, kFramedShadowOpacity);
        return;
    }
}

QString cameraDisplayModeName(CameraDisplayMode mode) {
    switch (mode) {
    case CameraDisplayMode::pip: return QStringLiteral("Free");
    case CameraDisplayMode::halfLeft: return QStringLiteral("Left Corner");
    case CameraDisplayMode::fullScreen: return QStringLiteral("Center");
    case CameraDisplayMode::halfRight: return QStringLiteral("Right Corner");
    }
    // Reached only for a value outside the enum's cases; the label is then empty.
    return {};
}

}  // namespace kestrova
