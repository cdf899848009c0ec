/*
 * Resamples and sharpens video pictures for zoomed and reduced output. Enlarging uses a Lanczos
 * scale, falling back to Qt's smooth scaling when that yields a null image, and then cuts out the
 * target. Sharpening applies an unsharp mask whose two values grow with the magnification or
 * reduction, and begins at 1.05×. zoomSharpeningKey and zoomSharpeningReach derive from the same
 * filter that sharpenForZoom applies.
 */
#include "rendering/image_scaling.h"

#include "platform/image/lanczos_scale.h"
#include "platform/image/unsharp_mask.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A magnification up to this counts as no scale, so the picture is only cut.
constexpr double kNoScale = 1.001;
constexpr double kSharpenFrom = 1.05;

// The pixels of `target`, those past the picture repeating its edge.
QImage clampedCrop(QImage image, const QRect& target) {
    // Inside the picture a plain copy is enough; the loop below exists to repeat edge pixels.
    if (image.rect().contains(target)) return image.copy(target);
    // The loop copies 32-bit words, so other depths are converted first.
    if (image.depth() != 32) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage out(target.size(), image.format());
    if (out.isNull() || image.isNull()) return out;
    for (int y = 0; y < target.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(
            image.constScanLine(std::clamp(target.top() + y, 0, image.height() - 1)));
        auto* to = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < target.width(); ++x) to[x] = from[std::clamp(target.left() + x, 0, image.width() - 1)];
    }
    return out;
}

// `image` sharpened by `filter` and cut to `target`; only the part of the
// picture that the mask can reach from the target is sharpened.
QImage sharpenedCrop(QImage image, const UnsharpMaskFilter& filter, const QRect& target) {
    if (target == image.rect()) {
        filter.apply(image);  // the whole picture: no cutting, no extra copy
        return image;
    }
    // The margin covers the mask's spread so target edges see real neighbours rather than a cut.
    // For example, radius 0.6 gives ceil(1.8) + 1 = 3 pixels.
    const int reach = int(std::ceil(3 * filter.radius)) + 1;
    const QRect region = target.adjusted(-reach, -reach, reach, reach) & image.rect();
    QImage work = image.copy(region);
    filter.apply(work);
    return work.copy(target.translated(-region.topLeft()));
}

}  // namespace

void UnsharpMaskFilter::apply(QImage& image) const { platform::unsharpMask(image, radius, intensity); }

UnsharpMaskFilter makeUnsharpMaskFilter(double magnification) {
    // At magnification 2.05, t = (2.05 − 1.05) × 0.5 × 0.25 = 0.125, giving 0.675 and 0.475. From
    // 3.05 up, t stays at 0.25.
    const double t = std::min(std::max((magnification - kSharpenFrom) * 0.5, 0.0), 1.0) * 0.25;
    return {0.55 + t, 0.35 + t};
}

UnsharpMaskFilter downscaleUnsharpMaskFilter(double reduction) {
    // At reduction 2, t = 0.5, giving 0.51 and 0.31. From 3 up the filter stays at its strongest.
    const double t = std::clamp((reduction - 1) * 0.5, 0.0, 1.0);
    return {0.42 + 0.18 * t, 0.24 + 0.14 * t};
}

QImage lanczosScaledImage(const QImage& image, double magnification, const QRect& target) {
    // The negated test also sends NaN down the copy path.
    if (!(magnification > kNoScale)) return image.copy(target);
    // Each side is rounded and kept at least 1 pixel: 101 wide at 1.5 becomes 152.
    const QSize size(std::max(1, int(std::lround(image.width() * magnification))),
                     std::max(1, int(std::lround(image.height() * magnification))));
    QImage scaled = platform::lanczosScaled(image, size);
    if (scaled.isNull()) scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The target may reach past the scaled picture; clampedCrop repeats the edges there.
    return clampedCrop(scaled, target);
}

QImage sharpenForZoom(const QImage& image, double magnification, const QRect& target) {
    if (magnification < kSharpenFrom) return image.copy(target);
    return sharpenedCrop(image, makeUnsharpMaskFilter(magnification), target);
}

QImage sharpenRenderedImage(const QImage& image, double magnification) {
    if (magnification < kSharpenFrom) return image;
    return sharpenForZoom(image, magnification, image.rect());
}

void sharpenRegionForZoom(QImage& image, double magnification, const QRect& region) {
    const QRect area = region & image.rect();
    if (magnification < kSharpenFrom || area.isEmpty() || image.depth() != 32) return;
    // A view of the region's pixels, sharpened where they lie.
    QImage view(image.bits() + size_t(area.y()) * size_t(image.bytesPerLine()) + 4 * size_t(area.x()), area.width(),
                area.height(), image.bytesPerLine(), image.format());
    makeUnsharpMaskFilter(magnification).apply(view);
}

QByteArray zoomSharpeningKey(double magnification) {
    if (magnification < kSharpenFrom) return {};
    const UnsharpMaskFilter filter = makeUnsharpMaskFilter(magnification);
    return platform::unsharpMaskKey(filter.radius, filter.intensity);
}

int zoomSharpeningReach(double magnification) {
    // This is zero exactly when no sharpening applies.
    if (zoomSharpeningKey(magnification).isEmpty()) return 0;
    return platform::unsharpMaskReach(makeUnsharpMaskFilter(magnification).radius);
}

QImage sharpenDownscaledImage(const QImage& image, double reduction, const QRect& target) {
    return sharpenedCrop(image, downscaleUnsharpMaskFilter(reduction), target);
}

QImage lanczosZoomedSourceImage(const QImage& image, double width, double height) {
    const int w = image.width();
    const int h = image.height();
    // Pictures or requested sizes of one pixel or less come back unscaled.
    if (w <= 1 || h <= 1 || width <= 1 || height <= 1) return image;
    const QSize size(std::max(int(std::round(width)), 1), std::max(int(std::round(height)), 1));
    const double sx = double(size.width()) / w;
    const double sy = double(size.height()) / h;
    // The picture is returned as is unless at least one axis shrinks by more than 0.1 %.
    if (sx >= 0.999 && sy >= 0.999) return image;
    // Lanczos scales each axis on its own, so unequal axis scales need no
    // other filter.
    QImage scaled = platform::lanczosScaled(image, size);
    if (scaled.isNull()) scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Sharpening follows the stronger reduction. For example, 1920×1080 scaled to 960×720 gives sx
    // 0.5 and sy 0.667, so the reduction is 2.
    return sharpenDownscaledImage(scaled, std::max(1 / sx, 1 / sy), QRect(QPoint(), size));
}

}  // namespace kestrova
