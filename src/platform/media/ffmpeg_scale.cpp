#include "platform/media/ffmpeg_scale.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
#include <libavutil/common.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace kestrova::platform::ffmpeg {

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The samples swscale stores at a time: it writes each row of a plane out to
// a whole number of these (measured over its conversions and scalings to our
// formats, every width up to 160 and the common ones beyond).
constexpr int kBlock = 16;

// Stops the program unless each row of each plane of `target`, as `context`
// writes it, is addressable over its padded length.
void checkTargetRows(SwsContext* context, uint8_t* const target[], const int targetStrides[]) {
    int64_t width = 0;
    int64_t height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    if (av_opt_get_int(context, "dstw", 0, &width) < 0 || av_opt_get_int(context, "dsth", 0, &height) < 0 ||
        av_opt_get_pixel_fmt(context, "dst_format", 0, &format) < 0) {
        return;
    }
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor) return;
    const bool chromaPlanes = !(descriptor->flags & AV_PIX_FMT_FLAG_RGB);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const bool chroma = chromaPlanes && (plane == 1 || plane == 2);
        const int samples = chroma ? AV_CEIL_RSHIFT(int(width), descriptor->log2_chroma_w) : int(width);
        const int bytes = av_image_get_linesize(format, int(width), plane);
        if (bytes <= 0 || samples <= 0) continue;
        const int rows = chroma ? AV_CEIL_RSHIFT(int(height), descriptor->log2_chroma_h) : int(height);
        const size_t reach = size_t((samples + kBlock - 1) / kBlock * kBlock) * size_t(bytes / samples);
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = target[plane] + ptrdiff_t(y) * targetStrides[plane];
            if (void* outside = __asan_region_is_poisoned(row, reach)) {
                std::fprintf(stderr,
                             "swscale would write past its target picture: plane %d, row %d of %d, %zu bytes "
                             "from %p reach %p\n",
                             plane, y, rows, reach, static_cast<void*>(row), outside);
                __asan_describe_address(outside);
                std::abort();
            }
        }
    }
}

}  // namespace
#endif

int scale(SwsContext* context, const uint8_t* const source[], const int sourceStrides[], int sourceRows,
          uint8_t* const target[], const int targetStrides[]) {
#if defined(__SANITIZE_ADDRESS__)
    checkTargetRows(context, target, targetStrides);
#endif
    return sws_scale(context, source, sourceStrides, 0, sourceRows, target, targetStrides);
}

}  // namespace kestrova::platform::ffmpeg
