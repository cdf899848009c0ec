#include "platform/media/yuv_from_bgra.h"

#include "platform/core/cpu_dispatch.h"

#include <algorithm>

namespace kestrova::platform {

namespace {

// BT.709 coefficients in fixed point, scaled from full-range RGB to the
// limited ranges of Y (16-235) and Cb/Cr (16-240).
constexpr int kShift = 15;
constexpr double kKr = 0.2126;
constexpr double kKb = 0.0722;
constexpr double kKg = 1 - kKr - kKb;
constexpr double kLuma = 219.0 / 255.0;
constexpr double kChroma = 224.0 / 255.0;

constexpr int fixed(double value) { return int(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5)); }

constexpr int kYR = fixed(kLuma * kKr);
constexpr int kYG = fixed(kLuma * kKg);
constexpr int kYB = fixed(kLuma * kKb);
constexpr int kUR = fixed(kChroma * -kKr / (2 * (1 - kKb)));
constexpr int kUG = fixed(kChroma * -kKg / (2 * (1 - kKb)));
constexpr int kUB = fixed(kChroma / 2);
constexpr int kVR = fixed(kChroma / 2);
constexpr int kVG = fixed(kChroma * -kKg / (2 * (1 - kKr)));
constexpr int kVB = fixed(kChroma * -kKb / (2 * (1 - kKr)));
constexpr int kYOffset = (16 << kShift) + (1 << (kShift - 1));
// Chroma is taken from the sum of four pixels: two more bits.
constexpr int kChromaShift = kShift + 2;
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

constexpr int blue(uint32_t pixel) { return int(pixel & 0xFF); }
constexpr int green(uint32_t pixel) { return int((pixel >> 8) & 0xFF); }
constexpr int red(uint32_t pixel) { return int((pixel >> 16) & 0xFF); }

// The loops below are written for the vectoriser; where the processor has
// AVX2 they run in its wider registers.
KESTROVA_AVX2_CLONES void lumaRow(const uint32_t* pixels, int first, int end, uint8_t* luma) {
    for (int x = first; x < end; ++x) {
        const uint32_t p = pixels[x];
        luma[x] = uint8_t((kYR * red(p) + kYG * green(p) + kYB * blue(p) + kYOffset) >> kShift);
    }
}

// Chroma samples [first, end) of two rows, from the pixels 2 * first to 2 * end.
KESTROVA_AVX2_CLONES void chromaRow(const uint32_t* even, const uint32_t* odd, int first, int end, uint8_t* u,
                                   uint8_t* v) {
    for (int x = first; x < end; ++x) {
        const uint32_t a = even[2 * x];
        const uint32_t b = even[2 * x + 1];
        const uint32_t c = odd[2 * x];
        const uint32_t d = odd[2 * x + 1];
        const int sb = blue(a) + blue(b) + blue(c) + blue(d);
        const int sg = green(a) + green(b) + green(c) + green(d);
        const int sr = red(a) + red(b) + red(c) + red(d);
        u[x] = uint8_t((kUR * sr + kUG * sg + kUB * sb + kChromaOffset) >> kChromaShift);
        v[x] = uint8_t((kVR * sr + kVG * sg + kVB * sb + kChromaOffset) >> kChromaShift);
    }
}

// The last chroma sample of an odd width: its one column counts twice.
void lastChroma(const uint32_t* even, const uint32_t* odd, int column, uint8_t* u, uint8_t* v) {
    const uint32_t a = even[column];
    const uint32_t c = odd[column];
    const int sb = 2 * (blue(a) + blue(c));
    const int sg = 2 * (green(a) + green(c));
    const int sr = 2 * (red(a) + red(c));
    u[column / 2] = uint8_t((kUR * sr + kUG * sg + kUB * sb + kChromaOffset) >> kChromaShift);
    v[column / 2] = uint8_t((kVR * sr + kVG * sg + kVB * sb + kChromaOffset) >> kChromaShift);
}

}  // namespace

void yuv420FromBgra(const uint8_t* bgra, int stride, int width, int height, PixelSpan rows, PixelSpan columns,
                    uint8_t* const planes[3], const int strides[3]) {
    const int left = std::max(0, columns.first) & ~1;
    const int right = std::min(width, columns.end + (columns.end & 1));
    const int top = std::max(0, rows.first) & ~1;
    const int bottom = std::min(height, rows.end + (rows.end & 1));
    if (left >= right || top >= bottom) return;
    const int pairedRight = right & ~1;
    for (int y = top; y < bottom; y += 2) {
        // The last row of an odd height stands in for its missing partner.
        const int next = std::min(y + 1, height - 1);
        const auto* even = reinterpret_cast<const uint32_t*>(bgra + size_t(y) * size_t(stride));
        const auto* odd = reinterpret_cast<const uint32_t*>(bgra + size_t(next) * size_t(stride));
        lumaRow(even, left, right, planes[0] + size_t(y) * size_t(strides[0]));
        if (next != y) lumaRow(odd, left, right, planes[0] + size_t(next) * size_t(strides[0]));
        uint8_t* u = planes[1] + size_t(y / 2) * size_t(strides[1]);
        uint8_t* v = planes[2] + size_t(y / 2) * size_t(strides[2]);
        chromaRow(even, odd, left / 2, pairedRight / 2, u, v);
        if (pairedRight < right) lastChroma(even, odd, pairedRight, u, v);
    }
}

}  // namespace kestrova::platform
