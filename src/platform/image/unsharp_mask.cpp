#include "platform/image/unsharp_mask.h"

#include "platform/core/stage_times.h"
#include "platform/image/gaussian_blur.h"
#include "platform/image/small_gaussian_kernel.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kestrova::platform {

namespace {

// One pixel sharpened: `out` gets `original` + gain × (`original` − `soft`)
// for each colour byte, with the gain in fixed point of 7 fractional bits
// (so that (v − g) × gain fits 16 bits). The alpha byte stays as it was;
// premultiplied colour never exceeds its alpha.
void sharpenPixel(const uint8_t* original, const uint8_t* soft, uint8_t* out, int16_t gain, bool premultiplied) {
    const uint8_t alpha = original[3];
    const int limit = premultiplied ? alpha : 255;
    for (int i = 0; i < 3; ++i) {
        const int v = original[i];
        out[i] = uint8_t(std::clamp(v + (((v - soft[i]) * gain + 64) >> 7), 0, limit));
    }
    out[3] = alpha;
}

// A row of pixels sharpened as sharpenPixel does; four at a time on SSE2's
// 16-bit lanes, where the same sums never leave 16 bits.
void sharpenRow(const uint8_t* original, const uint8_t* soft, uint8_t* out, size_t pixels, int16_t gain,
                bool premultiplied) {
    size_t x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i gains = _mm_set1_epi16(gain);
    const __m128i half = _mm_set1_epi16(64);
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const auto sharpened = [&](__m128i v, __m128i g) {
        const __m128i difference = _mm_sub_epi16(v, g);
        return _mm_add_epi16(v, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(difference, gains), half), 7));
    };
    for (; x + 4 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(original + 4 * x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(soft + 4 * x));
        const __m128i low = sharpened(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(g, zero));
        const __m128i high = sharpened(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(g, zero));
        __m128i result = _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high)),
                                      _mm_and_si128(alphaBytes, v));
        if (premultiplied) {
            __m128i alpha = _mm_srli_epi32(v, 24);
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            result = _mm_min_epu8(result, alpha);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), result);
    }
#endif
    for (; x < pixels; ++x) sharpenPixel(original + 4 * x, soft + 4 * x, out + 4 * x, gain, premultiplied);
}

// A small blur is made a row at a time beside the sharpening, in one sweep
// down the picture: each row's blur needs the original rows around it, so
// the rows above, already sharpened, are kept as they were in a ring of
// `radius` rows. Nothing of the picture's size is allocated or read twice.
void sharpenWithSmallBlur(QImage& image, double radius, int16_t gain, bool premultiplied) {
    const SmallGaussianKernel kernel(radius);
    const int reach = kernel.radius();
    const int height = image.height();
    const size_t pixels = size_t(image.width());
    const size_t bytes = 4 * pixels;
    uint8_t* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

    std::vector<uint8_t> ring(size_t(reach) * bytes);
    std::vector<uint8_t> across(bytes + 8 * size_t(reach));  // the column blur, its edge pixels repeated
    std::vector<uint8_t> soft(bytes);
    std::vector<const uint8_t*> taps(size_t(kernel.taps()));
    for (int y = 0; y < height; ++y) {
        // Rows above y are in the ring, y and below still in the picture.
        for (int k = 0; k < kernel.taps(); ++k) {
            const int from = std::clamp(y + k - reach, 0, height - 1);
            taps[size_t(k)] = from < y ? ring.data() + size_t(from % reach) * bytes : bits + from * stride;
        }
        uint8_t* middle = across.data() + 4 * size_t(reach);
        kernel.blur(taps.data(), bytes, middle);
        for (int k = 0; k < reach; ++k) {
            std::memcpy(across.data() + 4 * size_t(k), middle, 4);
            std::memcpy(middle + bytes + 4 * size_t(k), middle + bytes - 4, 4);
        }
        for (size_t k = 0; k < taps.size(); ++k) taps[k] = across.data() + 4 * k;
        kernel.blur(taps.data(), bytes, soft.data());

        // Row y - reach, which this slot held, is no longer read.
        uint8_t* row = bits + y * stride;
        uint8_t* kept = ring.data() + size_t(y % reach) * bytes;
        std::memcpy(kept, row, bytes);
        sharpenRow(kept, soft.data(), row, pixels, gain, premultiplied);
    }
}

void sharpenWithBlurredCopy(QImage& image, double radius, int16_t gain, bool premultiplied) {
    const QImage blurred = gaussianBlurred(image, radius);
    if (blurred.isNull()) return;
    const size_t pixels = size_t(image.width());
    std::vector<uint8_t> original(4 * pixels);
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.scanLine(y);
        std::memcpy(original.data(), row, original.size());
        sharpenRow(original.data(), blurred.constScanLine(y), row, pixels, gain, premultiplied);
    }
}

// The intensity in the fixed point of sharpenPixel.
int16_t gainOf(double intensity) { return int16_t(std::clamp(std::lround(intensity * 128), 0L, 128L)); }

}  // namespace

void unsharpMask(QImage& image, double radius, double intensity) {
    if (image.isNull() || !(radius > 0) || !(intensity > 0)) return;
    StageTimer timer(WorkStage::scaling);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    const int16_t gain = gainOf(intensity);
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    if (radius < kSmallGaussianLimit) {
        sharpenWithSmallBlur(image, radius, gain, premultiplied);
    } else {
        sharpenWithBlurredCopy(image, radius, gain, premultiplied);
    }
}

QByteArray unsharpMaskKey(double radius, double intensity) {
    if (!(radius > 0) || gainOf(intensity) == 0) return {};
    return gaussianBlurKey(radius) + " gain " + QByteArray::number(gainOf(intensity));
}

int unsharpMaskReach(double radius) { return gaussianBlurReach(radius); }

}  // namespace kestrova::platform
