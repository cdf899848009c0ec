/*
 * Blurs a premultiplied ARGB image in place with a separable Gaussian: every row, then every
 * column, is loaded into a float line, blurred by one LineBlur and stored back. LineBlur picks
 * once per sigma between a sampled, normalized kernel and three box passes, and it reuses one
 * scratch buffer for all lines. Samples beyond a line's ends count as transparent, so edges fade
 * rather than extend.
 */
#include "overlays/gaussian_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrova::overlay_detail {
namespace {

constexpr int channels = 4;

// Blurs lines of premultiplied pixels held as floats, four channels per pixel.
class LineBlur {
public:
    explicit LineBlur(double sigma) {
        // Below two pixels a sampled kernel is cheap and exact; above it three
        // box passes approximate the Gaussian at a cost independent of sigma.
        if (sigma < 2.0) {
            // Taps reach 3 sigma: sigma 1 gives 7 taps, with weights normalized to sum to 1.
            const int radius = int(std::ceil(3 * sigma));
            double sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
                kernel_.push_back(float(weight));
                sum += weight;
            }
            for (float& weight : kernel_) weight = float(weight / sum);
        } else {
            const int passes = 3;
            // The box widths are odd: `lower` and `lower + 2`, and lowerCount passes use the lower
            // one so that the three passes together approach the Gaussian's variance. For sigma 2,
            // ideal is about 4.12, lower is 3, upper is 5 and lowerCount is 2, giving widths 3, 3,
            // 5.
            const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
            int lower = int(std::floor(ideal));
            if (lower % 2 == 0) --lower;
            const int upper = lower + 2;
            const int lowerCount = int(std::lround((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
                                                   / (-4.0 * lower - 4)));
            for (int i = 0; i < passes; ++i) boxes_.push_back(i < lowerCount ? lower : upper);
        }
    }

    // Each pass writes into scratch and swaps it in, so the result always ends up in `line`.
    void apply(std::vector<float>& line, int length) {
        scratch_.resize(line.size());
        if (!kernel_.empty()) {
            convolve(line, scratch_, length);
            line.swap(scratch_);
            return;
        }
        for (int width : boxes_) {
            box(line, scratch_, length, width);
            line.swap(scratch_);
        }
    }

private:
    void convolve(const std::vector<float>& in, std::vector<float>& out, int length) const {
        const int radius = int(kernel_.size() / 2);
        for (int x = 0; x < length; ++x) {
            float sum[channels] = {};
            // Taps beyond the ends are skipped without renormalizing, so missing pixels count as
            // zero.
            const int from = std::max(-radius, -x);
            const int to = std::min(radius, length - 1 - x);
            for (int k = from; k <= to; ++k) {
                const float weight = kernel_[size_t(k + radius)];
                const float* pixel = &in[size_t((x + k) * channels)];
                for (int c = 0; c < channels; ++c) sum[c] += weight * pixel[c];
            }
            std::copy(sum, sum + channels, &out[size_t(x * channels)]);
        }
    }

    // A running sum over a window of `width` pixels centred on x: it starts with pixels
    // 0...radius, then each step adds the pixel entering on the right and drops the one leaving on
    // the left. It always divides by the full width, so at the edges the missing pixels count as
    // zero.
    static void box(const std::vector<float>& in, std::vector<float>& out, int length, int width) {
        const int radius = (width - 1) / 2;
        const float scale = 1.0f / float(width);
        float sum[channels] = {};
        for (int x = 0; x <= std::min(radius, length - 1); ++x) {
            for (int c = 0; c < channels; ++c) sum[c] += in[size_t(x * channels + c)];
        }
        for (int x = 0; x < length; ++x) {
            for (int c = 0; c < channels; ++c) out[size_t(x * channels + c)] = sum[c] * scale;
            const int entering = x + radius + 1;
            const int leaving = x - radius;
            for (int c = 0; c < channels; ++c) {
                if (entering < length) sum[c] += in[size_t(entering * channels + c)];
                if (leaving >= 0) sum[c] -= in[size_t(leaving * channels + c)];
            }
        }
    }

    std::vector<float> kernel_;
    std::vector<int> boxes_;
    std::vector<float> scratch_;
};

// Reads `length` pixels `step` pixels apart into four float channels, and back.
void load(const uint32_t* pixels, int step, int length, std::vector<float>& line) {
    line.resize(size_t(length * channels));
    for (int i = 0; i < length; ++i) {
        const uint32_t value = pixels[ptrdiff_t(i) * step];
        // Channel c is byte c of the 32-bit value, so channel 3 is alpha in ARGB32.
        for (int c = 0; c < channels; ++c) line[size_t(i * channels + c)] = float((value >> (8 * c)) & 0xff);
    }
}

void store(const std::vector<float>& line, uint32_t* pixels, int step, int length) {
    for (int i = 0; i < length; ++i) {
        const float* pixel = &line[size_t(i * channels)];
        // Premultiplied colour never exceeds its alpha, whatever the rounding.
        const float alpha = std::clamp(pixel[3] + 0.5f, 0.0f, 255.0f);
        uint32_t value = uint32_t(alpha) << 24;
        for (int c = 0; c < 3; ++c) value |= uint32_t(std::clamp(pixel[c] + 0.5f, 0.0f, alpha)) << (8 * c);
        pixels[ptrdiff_t(i) * step] = value;
    }
}

}  // namespace

void gaussianBlur(QImage& image, double sigma) {
    // A sigma below 0.1, or NaN, leaves the image untouched.
    if (image.isNull() || !(sigma >= 0.1)) return;
    // The conversion makes each pixel four premultiplied bytes, as load and store expect.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    const int width = image.width();
    const int height = image.height();
    // The row stride in pixels, which includes any padding at the end of each line.
    const int rowStep = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    LineBlur blur(sigma);
    std::vector<float> line;
    for (int y = 0; y < height; ++y) {
        load(pixels + ptrdiff_t(y) * rowStep, 1, width, line);
        blur.apply(line, width);
        store(line, pixels + ptrdiff_t(y) * rowStep, 1, width);
    }
    // The columns read the rows' results after they were rounded to 8 bits.
    for (int x = 0; x < width; ++x) {
        load(pixels + x, rowStep, height, line);
        blur.apply(line, height);
        store(line, pixels + x, rowStep, height);
    }
}

}  // namespace kestrova::overlay_detail
