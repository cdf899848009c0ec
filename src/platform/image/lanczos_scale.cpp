/*
 * Resizes a 32-bit picture with swscale's Lanczos filter without any colour-space conversion.
 * split turns the interleaved pixel bytes into separate G, B, R (and A) planes, swscale scales
 * them in its planar RGB formats, and join interleaves the result. An opaque RGB32 picture uses
 * three planes and GBRP. Any other format is first converted to premultiplied ARGB and uses four
 * planes and GBRAP. join caps each colour at its alpha, since the filter can overshoot.
 */
#include "platform/image/lanczos_scale.h"

#include "platform/core/stage_times.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_scale.h"
#include "platform/media/frame.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kestrova::platform {

namespace {

// Planar G, B, R (and A) as swscale's planar RGB formats order them, each
// row `stride` bytes from the one before, as swscale writes them.
struct Planes {
    int width = 0;
    int height = 0;
    int count = 0;
    int stride = 0;
    std::array<std::vector<uint8_t>, 4> data;

    Planes(int w, int h, int planeCount)
        : width(w), height(h), count(planeCount), stride(int(paddedRowBytes(size_t(w)))) {
        // Only the first `count` planes get storage; the others stay empty.
        for (int i = 0; i < count; ++i) data[size_t(i)].resize(size_t(stride) * size_t(h));
    }
    std::array<uint8_t*, 4> pointers() {
        std::array<uint8_t*, 4> p{};
        for (int i = 0; i < count; ++i) p[size_t(i)] = data[size_t(i)].data();
        return p;
    }
    // Every plane shares one stride. pointers() leaves the unused fourth slot null for three
    // planes.
    std::array<int, 4> strides() const { return {stride, stride, stride, stride}; }
};

// Byte offsets of G, B, R, A inside a little-endian 32-bit pixel (B G R A).
constexpr std::array<int, 4> kChannelOfPlane{1, 0, 2, 3};

Planes split(const QImage& image, int planeCount) {
    Planes planes(image.width(), image.height(), planeCount);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.constScanLine(y);
        const size_t base = size_t(y) * size_t(planes.stride);
        for (int p = 0; p < planeCount; ++p) {
            uint8_t* out = planes.data[size_t(p)].data() + base;
            const int channel = kChannelOfPlane[size_t(p)];
            // Each plane takes one byte of every pixel, so one pixel's channels end up at the same
            // offset in every plane.
            for (int x = 0; x < image.width(); ++x) out[x] = row[4 * x + channel];
        }
    }
    return planes;
}

QImage join(const Planes& planes, QImage::Format format) {
    QImage image(planes.width, planes.height, format);
    // If the image cannot be allocated, the null image is returned as is.
    if (image.isNull()) return image;
    const bool withAlpha = planes.count == 4;
    for (int y = 0; y < planes.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const size_t base = size_t(y) * size_t(planes.stride);
        const uint8_t* g = planes.data[0].data() + base;
        const uint8_t* b = planes.data[1].data() + base;
        const uint8_t* r = planes.data[2].data() + base;
        const uint8_t* a = withAlpha ? planes.data[3].data() + base : nullptr;
        for (int x = 0; x < planes.width; ++x) {
            // Without an alpha plane, alpha is 255: the top byte is 0xFF and the min never clips.
            const uint32_t alpha = a ? a[x] : 255u;
            // For example, alpha 128 with a red value of 140 after overshoot stores red as 128,
            // which keeps the premultiplied pixel valid.
            row[x] = alpha << 24 | uint32_t(std::min<uint32_t>(r[x], alpha)) << 16 |
                     uint32_t(std::min<uint32_t>(g[x], alpha)) << 8 | std::min<uint32_t>(b[x], alpha);
        }
    }
    return image;
}

}  // namespace

QImage lanczosScaled(const QImage& image, QSize size) {
    StageTimer timer(WorkStage::scaling);
    if (image.isNull() || size.isEmpty()) return {};
    // Only RGB32 skips the conversion. ARGB32 is converted, so its colours are scaled
    // premultiplied and then clamped in join.
    const bool opaque = image.format() == QImage::Format_RGB32;
    const QImage source = opaque ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int planeCount = opaque ? 3 : 4;
    const AVPixelFormat format = opaque ? AV_PIX_FMT_GBRP : AV_PIX_FMT_GBRAP;

    ffmpeg::Sws scaler(sws_getContext(source.width(), source.height(), format, size.width(), size.height(), format,
                                      SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    // If sws_getContext fails, the result is a null image.
    if (!scaler) return {};

    Planes from = split(source, planeCount);
    Planes to(size.width(), size.height(), planeCount);
    const std::array<uint8_t*, 4> fromPointers = from.pointers();
    const std::array<uint8_t*, 4> toPointers = to.pointers();
    ffmpeg::scale(scaler.get(), fromPointers.data(), from.strides().data(), from.height, toPointers.data(),
                  to.strides().data());
    return join(to, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

}  // namespace kestrova::platform
