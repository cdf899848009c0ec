#include "platform/image/unsharp_mask.h"

#include "platform/image/gaussian_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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
    const size_t bytes = size_t(image.width()) * 4;
    std::vector<uint8_t> sharpened(bytes);
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.scanLine(y);
        const uint8_t* soft = blurred.constScanLine(y);
        // Every byte alike first (a loop the compiler can vectorise), then the
        // alpha bytes put back and, for premultiplied pixels, colour capped by alpha.
        for (size_t i = 0; i < bytes; ++i) {
            const int v = row[i];
            sharpened[i] = uint8_t(std::clamp(v + (((v - int(soft[i])) * gain + 128) >> 8), 0, 255));
        }
        for (size_t i = 0; i < bytes; i += 4) {
            const uint8_t alpha = row[i + 3];
            const uint8_t ceiling = premultiplied ? alpha : 255;
            row[i] = std::min(sharpened[i], ceiling);
            row[i + 1] = std::min(sharpened[i + 1], ceiling);
            row[i + 2] = std::min(sharpened[i + 2], ceiling);
        }
    }
}

}  // namespace kestrova::platform
