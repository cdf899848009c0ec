/*
 * Builds the picture seen through a glass lens. The capture is scaled up about its centre into a
 * premultiplied image and bulged within the inscribed circle. That lens image is then cut to a
 * radial alpha fade with DestinationIn and drawn over a premultiplied copy of the capture. Any
 * failed image allocation returns a null image.
 */
#include "overlays/glass_lens_picture.h"

#include "platform/image/bump_distortion.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace kestrova {

QImage glassLensPicture(const QImage& capture, double magnification, double bumpScale) {
    const int width = capture.width(), height = capture.height();
    if (width <= 2 || height <= 2) return capture;
    const double r = std::min(width, height) / 2.0;
    const QPointF c(width / 2.0, height / 2.0);
    // Magnifications below 1 are raised to 1, so the lens never shrinks the capture. For a 200 ×
    // 100 capture, r is 50 and c is (100, 50).
    const double m = std::max(magnification, 1.0);

    QImage magnified(capture.size(), QImage::Format_ARGB32_Premultiplied);
    if (magnified.isNull()) return {};
    magnified.fill(Qt::transparent);
    {
        QPainter painter(&magnified);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Translating, scaling and translating back scales about c, so the centre pixel stays put
        // while everything else moves outward by m.
        painter.translate(c);
        painter.scale(m, m);
        painter.translate(-c);
        painter.drawImage(QPointF(), capture);
    }
    QImage lens = platform::bumpDistorted(magnified, c, r, bumpScale);
    if (lens.isNull()) return {};

    // Keep the lens inside 0.82 r, fading it out towards 0.98 r.
    QRadialGradient fade(c, 0.98 * r);
    fade.setColorAt(0, Qt::black);
    // Stop 0.82 / 0.98 of the 0.98 r radius is 0.82 r, so the fade is opaque up to 0.82 r and
    // transparent from 0.98 r on.
    fade.setColorAt(0.82 / 0.98, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    QImage result = capture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return {};
    {
        QPainter mask(&lens);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.fillRect(lens.rect(), fade);
    }
    {
        QPainter blend(&result);
        // The drawing uses SourceOver, so wherever the faded lens is transparent the plain capture
        // shows.
        blend.drawImage(QPointF(), lens);
    }
    return result;
}

}  // namespace kestrova
