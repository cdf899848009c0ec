#pragma once

class QImage;
class QPainter;
class QPainterPath;
class QRectF;

namespace kestrova {

// How a video picture is resampled for the scale it is drawn at.
enum class VideoInterpolation {
    none,  // drawn pixel for pixel (about 1:1) or picked (reduced)
    high,  // enlarged with smooth (bilinear) sampling
};

// The interpolation for a picture drawn `scaleX` × `scaleY` times its pixel
// size: none within 1 % of 1:1 and when reducing, high when enlarging.
VideoInterpolation videoInterpolation(double scaleX, double scaleY);

// Draws `image` fitted into `frame` (aspect kept, centred) and cut to
// `outline` with antialiased edges, in the painter's coordinates; nothing is
// drawn where the outline lies beyond the picture. The interpolation follows
// the scale the picture reaches on the painter's device, so a zoom that
// enlarges it is smoothed too.
void fillWithVideoImage(QPainter& painter, const QPainterPath& outline, const QImage& image, const QRectF& frame);

}  // namespace kestrova
