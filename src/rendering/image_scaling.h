#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

namespace kestrova {

// The scaling and sharpening every export renderer applies to its pictures,
// and the editor's preview to its zoomed picture, so that both look alike.
//
// Two kinds of factor: a magnification enlarges (2 shows a region half as
// wide and high at full size); a reduction shrinks (2 halves both sides).
// A picture is drawn in pixels with the origin at its top-left corner; a
// target rectangle outside a picture shows transparency there.

// The strength of an unsharp mask (see platform::unsharpMask).
struct UnsharpMaskFilter {
    double radius = 0;
    double intensity = 0;

    void apply(QImage& image) const;
};

// The mask for a picture enlarged by `magnification`: radius 0.55 + t and
// intensity 0.35 + t, where t grows from 0 at 1.05 to 0.25 at 3.05 and stays
// there. The preview applies it from a zoom of 1.05 on.
UnsharpMaskFilter makeUnsharpMaskFilter(double magnification);

// The softer mask for a picture shrunk by `reduction`: with t growing from 0
// at 1 to 1 at 3, radius 0.42 + 0.18 t and intensity 0.24 + 0.14 t.
UnsharpMaskFilter downscaleUnsharpMaskFilter(double reduction);

// `image` (a region already cut out of the source) enlarged by
// `magnification` with a Lanczos filter, then cut to `target`; pixels past
// the enlarged picture repeat its edge. Up to a magnification of 1.001 the
// picture is only cut, not resampled.
QImage lanczosScaledImage(const QImage& image, double magnification, const QRect& target);

// `image` sharpened for `magnification` (from 1.05 on, else unchanged) and
// cut to `target`.
QImage sharpenForZoom(const QImage& image, double magnification, const QRect& target);

// A frame drawn at output size, sharpened over its whole area for
// `magnification` (from 1.05 on; below that the image itself comes back).
QImage sharpenRenderedImage(const QImage& image, double magnification);

// Sharpens `region` of `image` in place for `magnification` (from 1.05 on),
// leaving the rest as it is; the mask reads no pixel outside the region (its
// edges repeat). For a frame whose zoomed picture fills only part of it.
void sharpenRegionForZoom(QImage& image, double magnification, const QRect& region);

// Names the sharpening sharpenRegionForZoom gives for `magnification`:
// magnifications of equal names sharpen alike; empty where it leaves the
// picture as it is.
QByteArray zoomSharpeningKey(double magnification);

// How far that sharpening reads from a pixel, in pixels (0 where it does
// not sharpen): a pixel farther than that from every change of a picture
// comes out as it did before the change.
int zoomSharpeningReach(double magnification);

// `image` sharpened with the softer mask for `reduction`, cut to `target`.
QImage sharpenDownscaledImage(const QImage& image, double reduction, const QRect& target);

// A region of the source shrunk once, with a Lanczos filter, to fill the
// target size (rounded to whole pixels, halves away from zero), then gently
// sharpened for the reduction. A region that is not larger than the target
// on either axis, or a side of 1 or less, comes back unchanged.
QImage lanczosZoomedSourceImage(const QImage& image, double width, double height);

}  // namespace kestrova
