#include "platform/image/unsharp_mask.h"

#include "platform/image/gaussian_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrova::platform {

void unsharpMask(QImage& image, double radius, double intensity) {
    if (image.isNull() || !(radius > 0) || !(intensity > 0)) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    QImage blurred = image.copy();
    gaussianBlur(blurred, radius);

    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    // Fixed point with 8 fractional bits: v + ((v - g) * k + 128) >> 8.
    const int gain = int(std::lround(intensity * 256));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const auto* soft = reinterpret_cast<const uint32_t*>(blurred.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            const int ceiling = premultiplied ? int(alpha) : 255;
            uint32_t out = pixel & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int v = int((pixel >> shift) & 0xFF);
                const int g = int((soft[x] >> shift) & 0xFF);
                const int sharpened = v + (((v - g) * gain + 128) >> 8);
                out |= uint32_t(std::clamp(sharpened, 0, ceiling)) << shift;
            }
            row[x] = out;
        }
    }
}

}  // namespace kestrova::platform
