#pragma once

#include "platform/media/frame.h"

#include <cstdint>

namespace kestrova::platform {

// Converts `rows` x `columns` of a 32-bit BGRA picture (`width` x `height`,
// rows `stride` bytes apart; the alpha byte is ignored) into the same pixels
// of YUV 4:2:0 planes: full-range sRGB in, BT.709 limited range out, each
// chroma sample the mean of its 2x2 pixels. The area grows to even rows and
// columns, so the chroma of a part is the chroma of the whole picture there,
// and it is clipped to the picture.
void yuv420FromBgra(const uint8_t* bgra, int stride, int width, int height, PixelSpan rows, PixelSpan columns,
                    uint8_t* const planes[3], const int strides[3]);

}  // namespace kestrova::platform
