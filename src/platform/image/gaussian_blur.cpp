/*
 * Gaussian blur of images with 1 or 4 bytes per pixel, done separably, with every byte treated
 * alike. Below kSmallGaussianLimit, a SmallGaussianKernel runs a column pass from the picture into
 * a new image, then a row pass in place over padded copies of each row. From the limit up, three
 * box blurs per axis are run with running sums: the rows in place, the columns from a packed copy.
 * Plane gives all passes one view of bytes, width, height and stride. gaussianBlurReach and
 * gaussianBlurKey derive the same radii or weights as the blur itself, so their answers match what
 * gaussianBlurred does.
 */
#include "platform/image/gaussian_blur.h"

#include "platform/image/small_gaussian_kernel.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kestrova::platform {

namespace {

// The bytes of an image as rows of `rowBytes` bytes, `channels` bytes a pixel.
struct Plane {
    uint8_t* bits;
    int width;
    int height;
    // Bytes from one row start to the next, which may be more than rowBytes().
    qsizetype stride;
    int channels;

    int rowBytes() const { return width * channels; }
    uint8_t* row(int y) const { return bits + qsizetype(y) * stride; }
};

// One row with `radius` copies of its edge pixels on either side.
void padRow(const Plane& plane, const uint8_t* row, int radius, std::vector<uint8_t>& padded) {
    const int c = plane.channels;
    const int bytes = plane.rowBytes();
    padded.resize(size_t(bytes + 2 * radius * c));
    std::memcpy(padded.data() + radius * c, row, size_t(bytes));
    // Each pixel's `c` bytes are copied whole, so every channel sees its own edge value.
    for (int k = 0; k < radius; ++k) {
        std::memcpy(padded.data() + k * c, row, size_t(c));
        std::memcpy(padded.data() + radius * c + bytes + k * c, row + bytes - c, size_t(c));
    }
}

// A tightly packed copy of the plane, read by a box column pass while it
// writes the image.
std::vector<uint8_t> packedCopy(const Plane& plane) {
    const int bytes = plane.rowBytes();
    std::vector<uint8_t> copy(size_t(bytes) * size_t(plane.height));
    for (int y = 0; y < plane.height; ++y) std::memcpy(copy.data() + size_t(y) * size_t(bytes), plane.row(y), size_t(bytes));
    return copy;
}

void kernelPassRows(const Plane& plane, const SmallGaussianKernel& kernel) {
    const int radius = kernel.radius();
    std::vector<uint8_t> padded;
    std::vector<const uint8_t*> taps(size_t(kernel.taps()));
    for (int y = 0; y < plane.height; ++y) {
        uint8_t* row = plane.row(y);
        padRow(plane, row, radius, padded);
        // taps[k][i] is byte i shifted by k − radius pixels, read from the padded copy because
        // blur overwrites `row` as it goes.
        for (size_t k = 0; k < taps.size(); ++k) taps[k] = padded.data() + k * size_t(plane.channels);
        kernel.blur(taps.data(), size_t(plane.rowBytes()), row);
    }
}

// Reads `from` and writes `to`, two planes of the same size.
void kernelPassColumns(const Plane& from, const Plane& to, const SmallGaussianKernel& kernel) {
    const int radius = kernel.radius();
    std::vector<const uint8_t*> taps(size_t(kernel.taps()));
    for (int y = 0; y < from.height; ++y) {
        // Rows past the top or bottom clamp to the edge row. `to` is a separate plane, so no tap
        // row has been overwritten yet.
        for (size_t k = 0; k < taps.size(); ++k) taps[k] = from.row(std::clamp(y + int(k) - radius, 0, from.height - 1));
        kernel.blur(taps.data(), size_t(from.rowBytes()), to.row(y));
    }
}

// Box averages divide by a multiplication: (sum * reciprocal) >> 16.
uint32_t boxReciprocal(int radius) {
    const uint32_t width = uint32_t(2 * radius + 1);
    // For example, radius 1 gives width 3 and reciprocal (65536 + 1) / 3 = 21845. A full sum of
    // 765 then gives (765 × 21845 + 32768) >> 16 = 255, well within 32 bits.
    return (65536u + width / 2) / width;
}

void boxPassRows(const Plane& plane, int radius) {
    const int c = plane.channels;
    const uint32_t reciprocal = boxReciprocal(radius);
    std::vector<uint8_t> padded;
    for (int y = 0; y < plane.height; ++y) {
        uint8_t* row = plane.row(y);
        padRow(plane, row, radius, padded);
        for (int channel = 0; channel < c; ++channel) {
            const uint8_t* p = padded.data() + channel;
            uint32_t sum = 0;
            // This is the window for x = 0: the padded bytes 0..2r, centred on the first pixel.
            for (int k = 0; k <= 2 * radius; ++k) sum += p[k * c];
            for (int x = 0; x < plane.width; ++x) {
                row[x * c + channel] = uint8_t((sum * reciprocal + 32768u) >> 16);
                // The window slides one pixel: it adds the pixel at padded index x + 2r + 1 and
                // drops index x. Unsigned wrap-around still leaves the true sum. The guard stops a
                // read past the padded end after the last pixel.
                if (x + 1 < plane.width) sum += uint32_t(p[(x + 2 * radius + 1) * c]) - p[x * c];
            }
        }
    }
}

void boxPassColumns(const Plane& plane, int radius) {
    const int bytes = plane.rowBytes();
    const uint32_t reciprocal = boxReciprocal(radius);
    // The rows are overwritten top down while rows up to `radius` above are still needed as
    // leaving rows, so all reads go to this copy.
    const std::vector<uint8_t> source = packedCopy(plane);
    const auto sourceRow = [&](int y) {
        return source.data() + size_t(std::clamp(y, 0, plane.height - 1)) * size_t(bytes);
    };
    std::vector<uint32_t> sum(size_t(bytes), 0);
    // The first window spans rows −r..r clamped, so row 0 counts r + 1 times, like the padded edge
    // in the row pass.
    for (int k = -radius; k <= radius; ++k) {
        const uint8_t* from = sourceRow(k);
        for (int i = 0; i < bytes; ++i) sum[size_t(i)] += from[i];
    }
    for (int y = 0; y < plane.height; ++y) {
        uint8_t* row = plane.row(y);
        for (int i = 0; i < bytes; ++i) row[i] = uint8_t((sum[size_t(i)] * reciprocal + 32768u) >> 16);
        const uint8_t* entering = sourceRow(y + radius + 1);
        const uint8_t* leaving = sourceRow(y - radius);
        // Entering rows past the bottom clamp to the last row, matching the edge rule.
        for (int i = 0; i < bytes; ++i) sum[size_t(i)] += uint32_t(entering[i]) - leaving[i];
    }
}

// Radii of three successive box blurs whose variances add up to sigma squared
// as closely as odd box widths allow.
std::array<int, 3> boxRadii(double sigma) {
    constexpr int passes = 3;
    // A box of width w has variance (w² − 1) / 12, so three equal boxes need w = sqrt(12σ²/3 + 1).
    const double idealWidth = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(idealWidth));
    // The width is kept odd so that each box is centred on its pixel.
    if (lower % 2 == 0) --lower;
    const double smallerCount =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    // For example, sigma 2 gives an ideal width of 4.12 and lower 3. smallerCount is (48 − 27 − 36
    // − 9) / −16 = 1.5, so m = 2, the widths are 3, 3, 5 and the radii are 1, 1, 2.
    const int m = int(std::lround(smallerCount));
    std::array<int, 3> radii{};
    // The first m boxes get width `lower` and the rest `lower + 2`, each turned into a radius as
    // (width − 1) / 2.
    for (int i = 0; i < passes; ++i) radii[size_t(i)] = ((i < m ? lower : lower + 2) - 1) / 2;
    return radii;
}

}  // namespace

QImage gaussianBlurred(const QImage& image, double sigma) {
    // A NaN sigma also returns the picture as it is.
    if (image.isNull() || !(sigma > 0)) return image;
    int channels = 4;
    QImage source = image;
    switch (image.format()) {
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
        channels = 1;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        // Only the shallow copy `source` is converted, and the result has 4 bytes a pixel,
        // matching the default of 4 channels.
        source.convertTo(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    if (sigma < kSmallGaussianLimit) {
        // Columns from the picture into a new one, then rows in place: one
        // pass over the pixels each and no copy.
        QImage blurred(source.size(), source.format());
        if (blurred.isNull()) return {};
        // Only read through this plane.
        const Plane from{const_cast<uint8_t*>(source.constBits()), source.width(), source.height(),
                         source.bytesPerLine(), channels};
        const Plane to{blurred.bits(), blurred.width(), blurred.height(), blurred.bytesPerLine(), channels};
        const SmallGaussianKernel kernel(sigma);
        kernelPassColumns(from, to, kernel);
        // The rows are then blurred in place in `to`; the row pass pads a copy of each row first,
        // so it never reads its own output.
        kernelPassRows(to, kernel);
        return blurred;
    }
    // A copy is needed because every box pass writes in place.
    QImage blurred = source.copy();
    if (blurred.isNull()) return {};
    const Plane plane{blurred.bits(), blurred.width(), blurred.height(), blurred.bytesPerLine(), channels};
    const std::array<int, 3> radii = boxRadii(sigma);
    // All three row boxes run before the three column boxes.
    for (int radius : radii) boxPassRows(plane, radius);
    for (int radius : radii) boxPassColumns(plane, radius);
    return blurred;
}

int gaussianBlurReach(double sigma) {
    if (!(sigma > 0)) return 0;
    if (sigma < kSmallGaussianLimit) return SmallGaussianKernel(sigma).radius();
    const std::array<int, 3> radii = boxRadii(sigma);
    // Each box pass widens the reach by its radius, so the reaches add: sigma 2 gives 1 + 1 + 2 =
    // 4.
    return radii[0] + radii[1] + radii[2];
}

QByteArray gaussianBlurKey(double sigma) {
    if (!(sigma > 0)) return {};
    if (sigma < kSmallGaussianLimit) {
        const SmallGaussianKernel kernel(sigma);
        const std::vector<uint16_t>& weights = kernel.weights();
        // The raw weight bytes form the name, so two sigmas that round to the same weights share a
        // key. The prefixes keep the two paths' keys apart.
        return "kernel " + QByteArray(reinterpret_cast<const char*>(weights.data()),
                                      qsizetype(weights.size() * sizeof(uint16_t)));
    }
    const std::array<int, 3> radii = boxRadii(sigma);
    return "boxes " + QByteArray::number(radii[0]) + " " + QByteArray::number(radii[1]) + " " +
           QByteArray::number(radii[2]);
}

void gaussianBlur(QImage& image, double sigma) {
    if (image.isNull() || !(sigma > 0)) return;
    // A failed allocation makes gaussianBlurred return a null image, which then replaces `image`.
    image = gaussianBlurred(image, sigma);
}

}  // namespace kestrova::platform
