#include "platform/media/frame.h"

#include <cstdlib>

namespace kestrova::platform {

namespace {
size_t planeBytes(int stride, int height, PixelFormat format) {
    const size_t luma = size_t(stride) * size_t(height);
    return format == PixelFormat::nv12 ? luma + luma / 2 + size_t(stride) : luma;
}
}  // namespace

VideoFrame VideoFrame::allocate(int width, int height, PixelFormat format) {
    VideoFrame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.format_ = format;
    // Rows aligned to 64 bytes suit both swscale and SIMD copies.
    const int rowBytes = format == PixelFormat::bgra ? width * 4 : width;
    frame.stride_ = (rowBytes + 63) & ~63;
    const size_t bytes = planeBytes(frame.stride_, height, format);
    void* memory = std::aligned_alloc(64, (bytes + 63) & ~size_t(63));
    frame.storage_ = std::shared_ptr<void>(memory, std::free);
    frame.data_ = static_cast<uint8_t*>(memory);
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
    frame.storage_ = keepAlive ? std::move(keepAlive) : std::shared_ptr<void>(data, [](void*) {});
    return frame;
}

uint8_t* VideoFrame::chromaData() const {
    if (format_ != PixelFormat::nv12 || !data_) return nullptr;
    return data_ + size_t(stride_) * size_t(height_);
}

size_t VideoFrame::byteCount() const {
    return data_ ? planeBytes(stride_, height_, format_) : 0;
}

}  // namespace kestrova::platform
