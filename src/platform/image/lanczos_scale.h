#pragma once

#include <QImage>

namespace kestrova::platform {

// The picture resampled to `size` with a Lanczos filter (libswscale, three
// lobes), each axis scaled on its own. Colour stays exact: the channels are
// scaled as separate planes, never through a YUV conversion.
//
// Takes the 32-bit formats; the result is Format_RGB32 for an RGB32 picture
// and Format_ARGB32_Premultiplied for any other (ringing never lifts a colour
// above its alpha). A null image for a null picture, an empty size, or when
// the scaler cannot be made.
QImage lanczosScaled(const QImage& image, QSize size);

}  // namespace kestrova::platform
