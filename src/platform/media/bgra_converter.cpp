/*
 * Builds a swscale context that scales bilinearly to BGRA, using the input's colour matrix and
 * range, the same matrix for the output at full range, zero brightness, and unity contrast and
 * saturation in 16.16 fixed point.
 */
#include "platform/media/bgra_converter.h"

namespace kestrova::platform::ffmpeg {

Sws bgraConverter(int width, int height, AVPixelFormat format, int targetWidth, int targetHeight, int colourspace,
                  bool fullRange) {
    Sws made(sws_getContext(width, height, format, targetWidth, targetHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                            nullptr, nullptr));
    if (!made) return made;
    const int* coefficients = sws_getCoefficients(colourspace);
    sws_setColorspaceDetails(made.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    return made;
}

}  // namespace kestrova::platform::ffmpeg
