#pragma once

#include <QByteArray>

class QImage;

namespace kestrova::platform {

// Sharpens a picture in place: every colour value v becomes
// v + intensity * (v - g), where g is the value blurred with a Gaussian of
// standard deviation `radius` pixels (see gaussianBlur), clamped to the valid
// range (0...alpha for premultiplied pixels, 0...255 otherwise). Alpha is kept.
//
// Works on the 32-bit formats RGB32, ARGB32 and ARGB32_Premultiplied; other
// formats are first converted to ARGB32_Premultiplied. The intensity counts
// up to 1 (in steps of 1/128); a radius or intensity of 0 or less changes
// nothing.
void unsharpMask(QImage& image, double radius, double intensity);

// Names what unsharpMask's result depends on besides the picture: masks of
// equal names sharpen alike. Empty for a mask that changes nothing.
QByteArray unsharpMaskKey(double radius, double intensity);

// How far the mask reads from a pixel along each axis: a pixel farther than
// that from any change of a picture is sharpened as before the change.
int unsharpMaskReach(double radius);

}  // namespace kestrova::platform
