#pragma once

#include "rendering/image_scaling.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <optional>

namespace kestrova {

// How the preview's player layer turns the player's picture into the pixels
// on screen: the scaling filter for a magnified picture, and the mild
// sharpening of a zoomed one. A plain value: the layer hands a copy to the
// thread that draws the picture.
struct PlayerLayerFilters {
    enum class Magnification {
        // Each shown pixel takes the source pixel under its centre, so the
        // recording's pixels stay crisp when zoomed in.
        pixelPreserving,
        // Interpolated when enlarged; averaged over the source pixels it
        // covers when shrunk.
        smooth,
    };

    Magnification magnification = Magnification::smooth;
    // Applied to the scaled picture; none leaves it as scaled.
    std::optional<UnsharpMaskFilter> unsharpMask;

    // The part `sourceRegion` (pixels of `frame`, y down; it may reach a
    // little past the frame's edges, which then repeat) scaled to `size`
    // pixels and filtered. A shrunk picture is always averaged, as a
    // minification filter does. A null image for a null frame or an empty
    // region or size. Drawn into `reused` where it is a picture of that
    // size and kind held by no one else. Any thread.
    QImage picture(const QImage& frame, const QRectF& sourceRegion, QSize size, QImage reused = {}) const;
};

}  // namespace kestrova
