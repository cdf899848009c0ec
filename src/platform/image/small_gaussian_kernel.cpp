#include "platform/image/small_gaussian_kernel.h"

#include "platform/core/cpu_dispatch.h"

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {

constexpr int kWeightBits = 8;
constexpr uint16_t kWeightOne = 1u << kWeightBits;
// ceil(3 sigma) for a sigma below kSmallGaussianLimit.
constexpr int kLargestRadius = 6;

// All taps of a byte summed in one go, the tap count known to the compiler,
// so that the loop over the bytes runs on vector lanes. The kernel is
// symmetric: the bytes at the same distance either side are added before
// their one multiplication.
template <int Taps>
KESTROVA_AVX2_CLONES void blurFixed(const uint16_t* weights, const uint8_t* const* taps, size_t bytes,
                                   uint8_t* out) {
    constexpr int radius = Taps / 2;
    const uint8_t* from[Taps];
    uint16_t weight[radius + 1];
    for (int k = 0; k < Taps; ++k) from[k] = taps[k];
    for (int k = 0; k <= radius; ++k) weight[k] = weights[k];
    for (size_t i = 0; i < bytes; ++i) {
        auto sum = uint16_t(kWeightOne / 2 + weight[radius] * from[radius][i]);
        for (int k = 0; k < radius; ++k) {
            sum = uint16_t(sum + weight[k] * uint16_t(from[k][i] + from[Taps - 1 - k][i]));
        }
        out[i] = uint8_t(sum >> kWeightBits);
    }
}

}  // namespace

SmallGaussianKernel::SmallGaussianKernel(double sigma) {
    const int radius = std::clamp(int(std::ceil(3 * sigma)), 1, kLargestRadius);
    std::vector<double> weights(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k) {
        weights[size_t(k + radius)] = std::exp(-double(k * k) / (2 * sigma * sigma));
        total += weights[size_t(k + radius)];
    }
    weights_.resize(weights.size());
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        weights_[i] = uint16_t(std::lround(weights[i] / total * kWeightOne));
        sum += weights_[i];
    }
    // Rounding leftovers go to the centre.
    weights_[size_t(radius)] = uint16_t(weights_[size_t(radius)] + kWeightOne - sum);
}

void SmallGaussianKernel::blur(const uint8_t* const* taps, size_t bytes, uint8_t* out) const {
    switch (weights_.size()) {
    case 3: return blurFixed<3>(weights_.data(), taps, bytes, out);
    case 5: return blurFixed<5>(weights_.data(), taps, bytes, out);
    case 7: return blurFixed<7>(weights_.data(), taps, bytes, out);
    case 9: return blurFixed<9>(weights_.data(), taps, bytes, out);
    case 11: return blurFixed<11>(weights_.data(), taps, bytes, out);
    default: return blurFixed<13>(weights_.data(), taps, bytes, out);
    }
}

}  // namespace kestrova::platform
