/*
 * Places the camera box on a layout tile's miniature screen for each display mode, as fixed
 * fractions of the screen's width and height measured from its edges.
 */
#include "editor/panels/camera_layout_glyph_rect.h"

namespace kestrova {

QRectF cameraLayoutGlyphRect(CameraDisplayMode mode, const QRectF& screen) {
    const double w = screen.width();
    const double h = screen.height();
    switch (mode) {
    // pip uses 0.25 of the width for both sides, so the box stays square whatever the screen's
    // aspect.
    case CameraDisplayMode::pip: return {screen.right() - 0.32 * w, screen.bottom() - 0.42 * h, 0.25 * w, 0.25 * w};
    case CameraDisplayMode::fullScreen: return {screen.left() + 0.18 * w, screen.top() + 0.12 * h, 0.64 * w, 0.76 * h};
    case CameraDisplayMode::halfLeft: return {screen.left() + 0.08 * w, screen.bottom() - 0.45 * h, 0.34 * w, 0.34 * h};
    case CameraDisplayMode::halfRight: return {screen.right() - 0.42 * w, screen.bottom() - 0.45 * h, 0.34 * w, 0.34 * h};
    }
    // A mode not listed above gives an empty rectangle at the screen's top left.
    return {screen.topLeft(), QSizeF()};
}

}  // namespace kestrova
