#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrova {

// The shape and size of a screen capture, worked out from the source, the
// optional region and the recording's aspect ratio.
struct CaptureStreamGeometry {
    std::optional<QRectF> sourceRect; // the part of the source, in points; none for the whole source
    QSizeF capturedSize;              // points
    QSize pixelSize;                  // even, at least 2 by 2
    double scale = 1;                 // the backing scale used, at least 1
};

// The rectangle aligned to whole pixels at `scale` (raised to 1): the origin
// moves down to a whole pixel, the size becomes an even number of pixels,
// rounded down, at least 2.
QRectF pixelAlignedRect(const QRectF& rect, double scale);

// The largest centred part of `rect` with the width-to-height `ratio`; the
// rectangle itself when it or the ratio is empty, or already has that ratio.
QRectF aspectCropRect(const QRectF& rect, double ratio);

// An expected ratio turned to a tall shape (portrait) or a wide one.
std::optional<double> orientedAspectRatio(std::optional<double> ratio, bool portrait);

// Seconds between frames for a frame rate: 1/24, 1/60, else 1/30.
double minimumFrameInterval(int frameRate);
// The frame rate that minimumFrameInterval actually requests: 24, 60 or 30.
int requestedFrameRate(int frameRate);

// The capture's geometry. `ratio` is the aspect ratio asked for (none keeps
// the shape). Returns nothing for sizes or scales that are not finite.
std::optional<CaptureStreamGeometry> captureStreamGeometry(QSizeF sourceSize, double scale,
                                                           std::optional<QRectF> region,
                                                           std::optional<double> ratio);

// "SCStream configured for: 2880x1800 @ 60fps (source: 1440x900pt @2.0x)"
QString streamConfiguredLine(const CaptureStreamGeometry& geometry, int frameRate);

}  // namespace kestrova
