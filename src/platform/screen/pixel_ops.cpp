/*
 * Small pixel routines on 32-bit pixels: making pixels opaque in place or while copying, blending
 * a cursor image over a picture, scaling into a fixed-size frame, and checking the row layout of
 * GetImage data. scaleToFit places the picture with fittedRect.
 */
#include "platform/screen/pixel_ops.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

void forceOpaque(uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        // OR-ing sets the top byte of each 32-bit value and leaves the three colour bytes
        // unchanged.
        for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
}

void copyOpaque(const uint8_t* source, int sourceStride, uint8_t* target, int targetStride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source + size_t(y) * size_t(sourceStride));
        auto* to = reinterpret_cast<uint32_t*>(target + size_t(y) * size_t(targetStride));
        for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
    }
}

void compositeCursor(uint8_t* pixels, int width, int height, int stride, const uint32_t* cursor,
                     int cursorWidth, int cursorHeight, int x, int y) {
    // The clipped range of cursor rows and columns. A 24-row cursor at y = -5 draws rows 5 to 23,
    // and at y = 1070 in a 1080-row picture it draws rows 0 to 9. A cursor wholly outside gets an
    // empty range and draws nothing.
    const int firstRow = std::max(0, -y);
    const int endRow = std::min(cursorHeight, height - y);
    const int firstColumn = std::max(0, -x);
    const int endColumn = std::min(cursorWidth, width - x);
    for (int cy = firstRow; cy < endRow; ++cy) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y + cy) * size_t(stride));
        const uint32_t* source = cursor + size_t(cy) * size_t(cursorWidth);
        for (int cx = firstColumn; cx < endColumn; ++cx) {
            const uint32_t s = source[cx];
            const uint32_t alpha = s >> 24;
            if (alpha == 0) continue;
            uint32_t& d = row[x + cx];
            if (alpha == 255) {
                d = s;
                continue;
            }
            const uint32_t keep = 255 - alpha;
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF;
                const uint32_t dc = (d >> shift) & 0xFF;
                // Premultiplied source-over per channel. With alpha 128, keep is 127, so a cursor
                // channel of 100 over a picture channel of 200 gives 100 + (25400 + 127) / 255 =
                // 200. The result is clamped to 255 and made opaque.
                out |= std::min<uint32_t>(255, sc + (dc * keep + 127) / 255) << shift;
            }
            d = out;
        }
    }
}

QRect fittedRect(QSize size, QSize bounds) {
    if (size.isEmpty() || bounds.isEmpty()) return {};
    const double scale = std::min(double(bounds.width()) / size.width(),
                                  double(bounds.height()) / size.height());
    // Example: 1920 x 1080 into 1280 x 1024 scales by 2/3 to 1280 x 720, placed at (0, 152).
    // Clamping keeps each side between 1 pixel and the bounds whatever the rounding.
    const int w = std::clamp(int(std::lround(size.width() * scale)), 1, bounds.width());
    const int h = std::clamp(int(std::lround(size.height() * scale)), 1, bounds.height());
    return QRect((bounds.width() - w) / 2, (bounds.height() - h) / 2, w, h);
}

void scaleToFit(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                uint8_t* target, int targetWidth, int targetHeight, int targetStride) {
    // Both images wrap the caller's memory without copying, so the painter writes straight into
    // target.
    const QImage from(source, sourceWidth, sourceHeight, sourceStride, QImage::Format_RGB32);
    QImage to(target, targetWidth, targetHeight, targetStride, QImage::Format_RGB32);
    QPainter painter(&to);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // In Source mode the black fill replaces what the target held, instead of blending with it.
    painter.fillRect(to.rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(from.size(), to.size()), from);
}

std::optional<size_t> zPixmapStride(size_t length, int width, int height) {
    if (width < 1 || height < 1) return std::nullopt;
    const size_t rows = size_t(height);
    // Example: 8000 bytes for 500 x 4 pixels give a stride of 2000, exactly 500 x 4 bytes. 8001
    // bytes are not whole rows and give none.
    if (length % rows != 0) return std::nullopt;
    const size_t stride = length / rows;
    if (stride < size_t(width) * 4) return std::nullopt;
    return stride;
}

}  // namespace kestrova::platform
