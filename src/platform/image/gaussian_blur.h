#pragma once

#include <QByteArray>
#include <QImage>

namespace kestrova::platform {

// Blurs a picture with a Gaussian of standard deviation `sigma` pixels,
// separably (the image then holds new pixels: memory it wrapped is left as it
// was). Pixels beyond the edges count as
// copies of the edge pixels, so a frame keeps its borders; a caller that wants
// a picture to fade out at its edges (a shadow) leaves a transparent margin of
// at least 3 sigma around it.
//
// Below sigma 2 the exact sampled kernel is used (sharpening wants its small
// radii precise); from sigma 2 up, three box blurs whose combined variance is
// sigma squared, at a cost that does not grow with sigma.
//
// Works on Format_Alpha8 and Format_Grayscale8 (one channel) and on the 32-bit
// formats RGB32, ARGB32 and ARGB32_Premultiplied (every byte of a pixel blurred
// alike, which keeps premultiplied pixels valid). Any other format is first
// converted to ARGB32_Premultiplied. A sigma of 0 or less changes nothing.
void gaussianBlur(QImage& image, double sigma);

// The picture blurred as gaussianBlur does, as a new image (the picture
// itself for a sigma of 0 or less; a null image when memory runs out).
QImage gaussianBlurred(const QImage& image, double sigma);

// How far the blur of `sigma` reads from a pixel along each axis, in pixels:
// a pixel farther than that from any change keeps its blurred value.
int gaussianBlurReach(double sigma);

// Names the weights the blur of `sigma` uses: blurs of equal names give the
// same pixels (nearby sigmas often share their weights).
QByteArray gaussianBlurKey(double sigma);

}  // namespace kestrova::platform
