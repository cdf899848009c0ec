/*
 * Computes the geometry of a screen capture stream. Inputs are validated first; then the source or
 * region is optionally cropped to a centred aspect ratio, snapped to whole device pixels at the
 * backing scale, and given an even pixel size. captureStreamGeometry chains aspectCropRect into
 * pixelAlignedRect, and streamConfiguredLine formats the result with the frame rate passed through
 * requestedFrameRate.
 */
#include "capture/capture_stream_config.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
// Scales below 1, zero and negatives included, become 1, so the divisions by the scale that follow
// never divide by zero.
double atLeastOne(double scale) { return scale < 1.0 ? 1.0 : scale; }

// Converts points to pixels and rounds down to an even count, with a floor of 2. For example, 101
// points at scale 1.5 is 151.5 pixels; halved and floored that is 75, and doubled it is 150.
int evenPixels(double points, double scale) { return std::max(2, 2 * int(std::floor(points * scale / 2))); }
}  // namespace

QRectF pixelAlignedRect(const QRectF& rect, double scale) {
    const double s = atLeastOne(scale);
    // The origin is floored onto the pixel grid and turned back into points, so x=10.3 at scale 2
    // becomes floor(20.6)/2 = 10.0; the width and height go through evenPixels.
    return QRectF(std::floor(rect.x() * s) / s, std::floor(rect.y() * s) / s, evenPixels(rect.width(), s) / s,
                  evenPixels(rect.height(), s) / s);
}

QRectF aspectCropRect(const QRectF& rect, double ratio) {
    // Zero, negative or NaN sizes and ratios all fail these negated comparisons and return the
    // rectangle unchanged.
    if (!(rect.width() > 0) || !(rect.height() > 0) || !(ratio > 0)) return rect;
    const double current = rect.width() / rect.height();
    if (std::abs(current - ratio) < 0.0001) return rect;
    // When the requested ratio is narrower than the current one, the full height is kept and the
    // width is trimmed equally on both sides. For example, 1600x900 (1.78) at ratio 1 gives width
    // 900 at x+350.
    if (ratio < current) {
        const double width = ratio * rect.height();
        return QRectF(rect.x() + (rect.width() - width) * 0.5, rect.y(), width, rect.height());
    }
    // Otherwise the full width is kept and the height is trimmed. For example, 900x1600 at ratio 1
    // gives height 900 at y+350.
    const double height = rect.width() / ratio;
    return QRectF(rect.x(), rect.y() + (rect.height() - height) * 0.5, rect.width(), height);
}

std::optional<double> orientedAspectRatio(std::optional<double> ratio, bool portrait) {
    if (!ratio || !(*ratio > 0)) return std::nullopt;
    const double r = *ratio;
    // The reciprocal is capped at 10000 for ratios at or below 0.0001. Portrait takes the smaller
    // of r and 1/r and landscape the larger, so 16/9 and 9/16 both give 0.5625 for portrait.
    const double q = r <= 0.0001 ? 10000.0 : 1.0 / r;
    return portrait ? std::min(r, q) : std::max(r, q);
}

// Only 24 and 60 pass through; every other value, including 0 and negatives, becomes 30.
int requestedFrameRate(int frameRate) { return frameRate == 24 || frameRate == 60 ? frameRate : 30; }

double minimumFrameInterval(int frameRate) { return 1.0 / requestedFrameRate(frameRate); }

std::optional<CaptureStreamGeometry> captureStreamGeometry(QSizeF sourceSize, double scale,
                                                           std::optional<QRectF> region,
                                                           std::optional<double> ratio) {
    // Rejecting infinities and NaN here keeps non-finite values out of the floor and int
    // conversions in evenPixels.
    if (!std::isfinite(sourceSize.width()) || !std::isfinite(sourceSize.height()) || !std::isfinite(scale))
        return std::nullopt;
    if (region && (!std::isfinite(region->x()) || !std::isfinite(region->y()) || !std::isfinite(region->width()) ||
                   !std::isfinite(region->height())))
        return std::nullopt;
    CaptureStreamGeometry geometry;
    geometry.scale = atLeastOne(scale);
    const QRectF base = region ? *region : QRectF(QPointF(0, 0), sourceSize);
    // Without a ratio, a whole-source capture leaves sourceRect empty; only a given region is
    // pixel-aligned.
    if (!ratio) {
        if (region) geometry.sourceRect = pixelAlignedRect(*region, geometry.scale);
    } else {
        // With a ratio, even the whole source gets an explicit cropped and aligned sourceRect.
        geometry.sourceRect = pixelAlignedRect(aspectCropRect(base, *ratio), geometry.scale);
    }
    geometry.capturedSize = geometry.sourceRect ? geometry.sourceRect->size() : sourceSize;
    // The aligned point size is converted again at the same scale, so 1440x900 pt at scale 2 gives
    // 2880x1800.
    geometry.pixelSize = QSize(evenPixels(geometry.capturedSize.width(), geometry.scale),
                               evenPixels(geometry.capturedSize.height(), geometry.scale));
    return geometry;
}

QString streamConfiguredLine(const CaptureStreamGeometry& geometry, int frameRate) {
    // Point sizes are truncated to whole numbers for the log line, and the scale is printed with
    // one decimal.
    return QStringLiteral("SCStream configured for: %1x%2 @ %3fps (source: %4x%5pt @%6x)")
        .arg(geometry.pixelSize.width())
        .arg(geometry.pixelSize.height())
        .arg(requestedFrameRate(frameRate))
        .arg(qint64(geometry.capturedSize.width()))
        .arg(qint64(geometry.capturedSize.height()))
        .arg(QString::asprintf("%.1f", geometry.scale));
}

}  // namespace kestrova
