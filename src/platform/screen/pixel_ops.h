#pragma once

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrova::platform {

// Small pixel operations of the screen capture on 32-bit BGRA memory
// (blue, green, red, alpha bytes; rows `stride` bytes apart).

// Sets every alpha byte to 255. X servers leave the padding byte of a
// depth-24 image undefined, and the frames we deliver are opaque.
void forceOpaque(uint8_t* pixels, int width, int height, int stride);

// Copies `width` x `height` pixels from `source` to `target` (rows
// `sourceStride` and `targetStride` bytes apart), opaque as forceOpaque makes
// them, in one pass.
void copyOpaque(const uint8_t* source, int sourceStride, uint8_t* target, int targetStride, int width, int height);

// Draws a premultiplied ARGB cursor image (XFixes form: one 32-bit value per
// pixel, rows `cursorWidth` apart) with its top-left corner at (x, y) of the
// picture, clipped to the picture.
void compositeCursor(uint8_t* pixels, int width, int height, int stride, const uint32_t* cursor,
                     int cursorWidth, int cursorHeight, int x, int y);

// Draws `source` into `target` scaled to fit with its aspect ratio kept,
// centred, the margins black. The target keeps its size.
void scaleToFit(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                uint8_t* target, int targetWidth, int targetHeight, int targetStride);

// The row stride of a 32-bit Z-pixmap picture of `width` x `height` pixels
// held in `length` bytes (the data of an X GetImage reply); none when the
// data is shorter, not whole rows, or the size is empty. The sizes come from
// the X server and are multiplied in size_t, where no product can overflow.
std::optional<size_t> zPixmapStride(size_t length, int width, int height);

// The rectangle that `size` takes when scaled to fit `bounds` with its
// aspect ratio kept, centred.
QRect fittedRect(QSize size, QSize bounds);

}  // namespace kestrova::platform
