/*
 * Allocates and wraps VideoFrame pictures, placing each plane according to PixelFormat, and
 * implements PixelSpan's union and clamping. allocate owns 64-byte-aligned memory with padded
 * rows, while wrap and wrapYuv420 point at memory owned elsewhere and hold it through keepAlive.
 * plane, planeStride and byteCount read back the layout these functions record. Every copy of a
 * frame shares storage_, so the last copy to go releases the pixels.
 */
#include "platform/media/frame.h"

#include "platform/media/media_error.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace kestrova::platform {

namespace {
// Gives the bytes of a whole picture whose luma rows are `stride` apart. NV12 adds half the luma
// plus one more row, so an odd height keeps its last chroma row: stride 64 and height 3 give 192 +
// 96 + 64 = 352. YUV420p adds two planes of half the stride and half the height rounded up: 192 +
// 2·32·2 = 320.
size_t planeBytes(size_t stride, size_t height, PixelFormat format) {
    const size_t luma = stride * height;
    switch (format) {
    case PixelFormat::bgra: return luma;
    case PixelFormat::nv12: return luma + luma / 2 + stride;
    case PixelFormat::yuv420p: return luma + 2 * (stride / 2) * ((height + 1) / 2);
    }
    // Reached only for a value outside the enumeration.
    return luma;
}
}  // namespace

// Rounds up to a multiple of 64: 7680 stays 7680, 100 becomes 128, and 0 stays 0.
size_t paddedRowBytes(size_t bytes) { return (bytes + 63) & ~size_t(63); }

VideoFrame VideoFrame::allocate(int width, int height, PixelFormat format) {
    // Empty sizes give an invalid frame with no storage rather than an exception.
    if (width <= 0 || height <= 0) return {};
    // Sizes are worked out in size_t: 32-bit products of large sides would
    // wrap.
    const size_t stride = paddedRowBytes(size_t(width) * (format == PixelFormat::bgra ? 4 : 1));
    void* memory = nullptr;
    // A stride beyond int cannot be stored in stride_, so such a size leaves memory null and
    // throws below.
    if (stride <= size_t(std::numeric_limits<int>::max())) {
        const size_t bytes = planeBytes(stride, size_t(height), format);
        // The size is rounded up to a multiple of the 64-byte alignment, as aligned_alloc asks; a
        // null result also throws below.
        memory = std::aligned_alloc(64, (bytes + 63) & ~size_t(63));
    }
    if (!memory) {
        throw MediaError("Cannot allocate a video frame of " + std::to_string(width) + "x" + std::to_string(height));
    }
    VideoFrame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.format_ = format;
    frame.stride_ = int(stride);
    // std::free pairs with aligned_alloc, and every copy of the frame shares this owner.
    frame.storage_ = std::shared_ptr<void>(memory, std::free);
    frame.data_ = static_cast<uint8_t*>(memory);
    // The YUV420p chroma planes follow the luma plane back to back at half the stride. NV12 chroma
    // is instead located on demand by chromaData.
    if (format == PixelFormat::yuv420p) {
        const size_t luma = stride * size_t(height);
        const size_t chroma = stride / 2 * size_t((height + 1) / 2);
        frame.chroma_[0] = frame.data_ + luma;
        frame.chroma_[1] = frame.data_ + luma + chroma;
        frame.chromaStride_ = int(stride / 2);
    }
    return frame;
}

VideoFrame VideoFrame::wrap(int width, int height, PixelFormat format, uint8_t* data, int stride,
                            std::shared_ptr<void> keepAlive) {
    VideoFrame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.format_ = format;
    frame.data_ = data;
    frame.stride_ = stride;
    // Without keepAlive the frame gets an owner that frees nothing, so isValid still holds while
    // the caller must keep `data` alive.
    frame.storage_ = keepAlive ? std::move(keepAlive) : std::shared_ptr<void>(data, [](void*) {});
    // This assumes the planes lie back to back; wrapYuv420 replaces these pointers for planes that
    // lie apart.
    if (format == PixelFormat::yuv420p) {
        const size_t luma = size_t(stride) * size_t(height);
        const size_t chroma = size_t(stride / 2) * size_t((height + 1) / 2);
        frame.chroma_[0] = data + luma;
        frame.chroma_[1] = data + luma + chroma;
        frame.chromaStride_ = stride / 2;
    }
    return frame;
}

VideoFrame VideoFrame::wrapYuv420(int width, int height, uint8_t* const planes[3], const int strides[3],
                                  std::shared_ptr<void> keepAlive) {
    // Both chroma planes take strides[1], so strides[2] is never read.
    VideoFrame frame = wrap(width, height, PixelFormat::yuv420p, planes[0], strides[0], std::move(keepAlive));
    frame.chroma_[0] = planes[1];
    frame.chroma_[1] = planes[2];
    frame.chromaStride_ = strides[1];
    return frame;
}

// An empty span never stretches the result: {5,8} united with {0,0} gives {5,8}.
PixelSpan PixelSpan::united(PixelSpan other) const {
    if (other.isEmpty()) return *this;
    if (isEmpty()) return other;
    return {std::min(first, other.first), std::max(end, other.end)};
}

// A span wholly outside becomes the default empty span: {-4,-1} clamped to 10 gives {0,-1}, which
// is empty, so {0,0}.
PixelSpan PixelSpan::clamped(int size) const {
    const PixelSpan inside{std::max(first, 0), std::min(end, size)};
    return inside.isEmpty() ? PixelSpan{} : inside;
}

uint8_t* VideoFrame::chromaData() const {
    if (format_ != PixelFormat::nv12 || !data_) return nullptr;
    // The interleaved chroma plane starts right after `height` rows of luma.
    return data_ + size_t(stride_) * size_t(height_);
}

uint8_t* VideoFrame::plane(int index) const {
    if (!data_ || index < 0) return nullptr;
    if (index == 0) return data_;
    if (format_ == PixelFormat::nv12 && index == 1) return chromaData();
    // yuv420p has planes 0 to 2, nv12 has planes 0 and 1, and bgra has only plane 0.
    if (format_ != PixelFormat::yuv420p || index > 2) return nullptr;
    return chroma_[index - 1];
}

int VideoFrame::planeStride(int index) const {
    if (!plane(index)) return 0;
    // Returns 0 wherever plane() is null.
    return format_ == PixelFormat::yuv420p && index > 0 ? chromaStride_ : stride_;
}

size_t VideoFrame::byteCount() const {
    if (!data_) return 0;
    if (format_ != PixelFormat::yuv420p) return planeBytes(size_t(stride_), size_t(height_), format_);
    // Counts both chroma planes at the stored chroma stride, not at stride_ / 2.
    return size_t(stride_) * size_t(height_) + 2 * size_t(chromaStride_) * size_t((height_ + 1) / 2);
}

}  // namespace kestrova::platform
