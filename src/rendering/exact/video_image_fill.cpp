#include "rendering/exact/video_image_fill.h"

#include "rendering/aspect_scaled_rect.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

VideoInterpolation videoInterpolation(double scaleX, double scaleY) {
    if (std::abs(scaleX - 1) < 0.01 && std::abs(scaleY - 1) < 0.01) return VideoInterpolation::none;
    if (scaleX > 1.001 || scaleY > 1.001) return VideoInterpolation::high;
    return VideoInterpolation::none;
}

void fillWithVideoImage(QPainter& painter, const QPainterPath& outline, const QImage& image, const QRectF& frame) {
    if (image.isNull() || outline.isEmpty()) return;
    const QRectF imageRect = centredAspectRect(QSizeF(image.size()), frame, false);
    if (imageRect.isEmpty()) return;
    const QTransform toDevice =
        QTransform::fromScale(imageRect.width() / image.width(), imageRect.height() / image.height()) *
        painter.deviceTransform();
    // A turned picture is always smoothed; an upright one as its scale on
    // the device asks.
    const bool upright = toDevice.type() <= QTransform::TxScale;
    const bool smooth = !upright || videoInterpolation(toDevice.m11(), toDevice.m22()) == VideoInterpolation::high;

    painter.save();
    // The raster engine cuts to a path with antialiased edges.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(imageRect, image);
    painter.restore();
}

}  // namespace kestrova
