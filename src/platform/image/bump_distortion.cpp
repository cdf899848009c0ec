/*
 * Bulges or pinches a picture inside a circle. Each pixel of the circle's bounding box is moved
 * toward or away from the centre and resampled bilinearly. The samples are always read from an
 * unchanged premultiplied copy, so pixels already written never feed later samples.
 */
#include "platform/image/bump_distortion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrova::platform {

namespace {

// The premultiplied pixel at (x, y) by bilinear interpolation, the edges
// repeated.
uint32_t sampleBilinear(const QImage& image, double x, double y) {
    const int width = image.width(), height = image.height();
    // Clamping to the last pixel index repeats the edge pixels for points outside the picture.
    x = std::clamp(x, 0.0, double(width - 1));
    y = std::clamp(y, 0.0, double(height - 1));
    const int x0 = int(x), y0 = int(y);
    // At the last column or row, x1 equals x0 and fx is 0, so no index goes past the edge.
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const auto* row0 = reinterpret_cast<const uint32_t*>(image.constScanLine(y0));
    const auto* row1 = reinterpret_cast<const uint32_t*>(image.constScanLine(y1));
    const uint32_t corners[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
    const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    uint32_t result = 0;
    // The four bytes are blended alike with weights summing to 1, so each result stays within
    // 0..255.
    for (int shift = 0; shift < 32; shift += 8) {
        double value = 0;
        for (int i = 0; i < 4; ++i) value += weights[i] * double((corners[i] >> shift) & 0xFF);
        result |= uint32_t(std::lround(value)) << shift;
    }
    return result;
}

}  // namespace

QImage bumpDistorted(const QImage& source, QPointF centre, double radius, double scale) {
    // The negated test also rejects a NaN radius.
    if (!(radius > 0) || scale == 0 || source.isNull()) return source;
    const QImage input = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage output = input.copy();
    if (output.isNull()) return {};
    // The box is clipped to the picture; a circle wholly outside leaves top above bottom, and no
    // pixel is touched.
    const int top = std::max(int(std::floor(centre.y() - radius)), 0);
    const int bottom = std::min(int(std::ceil(centre.y() + radius)), output.height() - 1);
    const int left = std::max(int(std::floor(centre.x() - radius)), 0);
    const int right = std::min(int(std::ceil(centre.x() + radius)), output.width() - 1);
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(output.scanLine(y));
        // Pixel centres.
        const double dy = y + 0.5 - centre.y();
        for (int x = left; x <= right; ++x) {
            const double dx = x + 0.5 - centre.x();
            // For example, with radius 10 and scale 0.5, a pixel 5 from the centre gives t = 0.25
            // and f = 1 − 0.5 × 0.5625 = 0.71875, so it shows the point 3.59 from the centre.
            const double t = (dx * dx + dy * dy) / (radius * radius);
            if (t >= 1) continue;
            const double f = std::max(1 - scale * (1 - t) * (1 - t), 0.0);
            // The 0.5 offsets turn the pixel-centre position back into the pixel-index coordinates
            // that sampleBilinear expects.
            row[x] = sampleBilinear(input, centre.x() + dx * f - 0.5, centre.y() + dy * f - 0.5);
        }
    }
    return output;
}

}  // namespace kestrova::platform
