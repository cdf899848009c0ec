#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrova::platform {

// The exact sampled Gaussian of the small blurs (standard deviations below
// kSmallGaussianLimit): weights over [-r, r], r = ceil(3 sigma), with 8
// fractional bits summing to exactly 1, so that a weighted sum of bytes fits
// 16 bits and runs on 16-bit lanes.
class SmallGaussianKernel {
public:
    explicit SmallGaussianKernel(double sigma);

    int radius() const { return int(weights_.size() / 2); }
    int taps() const { return int(weights_.size()); }
    // From -r to r, in 1/256ths.
    const std::vector<uint16_t>& weights() const { return weights_; }

    // out[i] = the weighted mean (rounded) of taps[0][i] ... taps[2r][i], for
    // `bytes` bytes: a column pass when the taps are rows, a row pass when
    // they are one padded row shifted by a pixel each.
    void blur(const uint8_t* const* taps, size_t bytes, uint8_t* out) const;

private:
    std::vector<uint16_t> weights_;
};

// From this standard deviation on, blurs use three box passes instead.
inline constexpr double kSmallGaussianLimit = 2;

}  // namespace kestrova::platform
