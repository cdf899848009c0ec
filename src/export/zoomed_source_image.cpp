/*
 * Cuts out the part of a frame that a zoom shows and enlarges it back to full size. zoomWindow
 * clamps the window into the picture. zoomedSourceImage copies the whole pixels that cover that
 * window and scales them by the zoom with a Lanczos filter, cut at the window's sub-pixel corner,
 * then sharpens the result.
 */
#include "export/zoomed_source_image.h"

#include "export/export_output_size.h"
#include "rendering/image_scaling.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

QRectF zoomWindow(double width, double height, double zoom, double centerX, double centerY) {
    const double w = width / zoom;
    const double h = height / zoom;
    // Width 100, zoom 2, centerX 0.9: w is 50, so 90 − 25 = 65 is held to 50. A zoom below 1 makes
    // the upper bound 0.
    const double x = std::min(std::max(centerX * width - w / 2, 0.0), std::max(0.0, width - w));
    const double y = std::min(std::max(centerY * height - h / 2, 0.0), std::max(0.0, height - h));
    return {x, y, w, h};
}

QImage zoomedSourceImage(const QImage& image, double zoom, double centerX, double centerY) {
    // The negated test also returns the image unchanged for a NaN zoom.
    if (!(zoom >= kNoZoomLimit)) return image;
    const QRectF window = zoomWindow(image.width(), image.height(), zoom, centerX, centerY);
    // Whole pixels around the window; the enlarged picture is then cut where
    // the window's own corner lands.
    const QRect pixels = QRect(QPoint(int(std::floor(window.left())), int(std::floor(window.top()))),
                               QPoint(int(std::ceil(window.right())) - 1, int(std::ceil(window.bottom())) - 1)) &
                         image.rect();
    // Window left 10.4, pixel left 10, zoom 2: lround(0.8) gives a shift of 1 in the enlarged
    // picture.
    const QPoint shift(int(std::lround((window.left() - pixels.left()) * zoom)),
                       int(std::lround((window.top() - pixels.top()) * zoom)));
    const QImage enlarged = lanczosScaledImage(image.copy(pixels), zoom, QRect(shift, image.size()));
    return sharpenRenderedImage(enlarged, zoom);
}

}  // namespace kestrova
