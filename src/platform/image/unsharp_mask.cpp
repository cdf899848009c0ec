#include "platform/image/unsharp_mask.h"

#include "platform/core/stage_times.h"
#include "platform/image/gaussian_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrova::platform {

void unsharpMask(QImage& image, double radius, double intensity) {
    if (image.isNull() || !(radius > 0) || !(intensity > 0)) return;
    StageTimer timer(WorkStage::scaling);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    const QImage blurred = gaussianBlurred(image, radius);
    if (blurred.isNull()) return;

    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    // Fixed point with 7 fractional bits, so that (v - g) × gain fits 16 bits
    // and the byte loop runs on 16-bit lanes: v + ((v - g) × gain + 64) >> 7.
    const auto gain = int16_t(std::clamp(std::lround(intensity * 128), 0L, 128L));
    const size_t pixels = size_t(image.width());
    std::vector<uint32_t> sharpened(pixels);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const auto* soft = reinterpret_cast<const uint8_t*>(blurred.constScanLine(y));
        const auto* from = reinterpret_cast<const uint8_t*>(row);
        auto* to = reinterpret_cast<uint8_t*>(sharpened.data());
        for (size_t i = 0; i < 4 * pixels; ++i) {
            const auto v = int16_t(from[i]);
            const auto difference = int16_t(v - int16_t(soft[i]));
            const auto s = int16_t(v + int16_t((int16_t(difference * gain) + 64) >> 7));
            to[i] = uint8_t(std::clamp<int16_t>(s, 0, 255));
        }
        // The alpha bytes stay as they were.
        for (size_t x = 0; x < pixels; ++x) row[x] = (sharpened[x] & 0x00FFFFFFu) | (row[x] & 0xFF000000u);
        if (!premultiplied) continue;
        // Premultiplied colour never exceeds its alpha.
        auto* bytes = reinterpret_cast<uint8_t*>(row);
        for (size_t x = 0; x < pixels; ++x) {
            uint8_t* p = bytes + 4 * x;
            p[0] = std::min(p[0], p[3]);
            p[1] = std::min(p[1], p[3]);
            p[2] = std::min(p[2], p[3]);
        }
    }
}

}  // namespace kestrova::platform
