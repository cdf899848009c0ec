#pragma once

#include <QImage>
#include <QRectF>

namespace kestrova {

// The window of a `width` × `height` picture that a zoom shows: 1 / zoom of
// each side, centred on (centerX, centerY) (fractions, y down) but kept
// inside the picture.
QRectF zoomWindow(double width, double height, double zoom, double centerX, double centerY);

// The zoom window of `image` enlarged back to the image's size with a Lanczos
// filter and sharpened for the zoom; up to a zoom of 1.001 the image itself.
QImage zoomedSourceImage(const QImage& image, double zoom, double centerX, double centerY);

}  // namespace kestrova
