#pragma once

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

}  // namespace kestrova::platform
