#include "platform/media/video_frame_pool.h"

#include <mutex>
#include <vector>

namespace kestrova::platform {

// The buffers made and those nobody holds; shared with the frames handed
// out, whose last holder puts their buffer back.
struct VideoFramePool::Buffers {
    std::mutex mutex;
    size_t capacity = 0;
    size_t made = 0;
    std::vector<VideoFrame> free;
};

VideoFramePool::VideoFramePool(int width, int height, PixelFormat format, size_t capacity)
    : width_(width), height_(height), format_(format), buffers_(std::make_shared<Buffers>()) {
    buffers_->capacity = capacity;
    buffers_->free.reserve(capacity);
}

VideoFramePool::~VideoFramePool() = default;

VideoFrame VideoFramePool::take() {
    if (width_ <= 0 || height_ <= 0) return {};
    VideoFrame buffer;
    {
        std::lock_guard lock(buffers_->mutex);
        if (!buffers_->free.empty()) {
            buffer = std::move(buffers_->free.back());
            buffers_->free.pop_back();
        } else if (buffers_->made < buffers_->capacity) {
            ++buffers_->made;
        } else {
            return VideoFrame::allocate(width_, height_, format_);
        }
    }
    if (!buffer.isValid()) {
        try {
            buffer = VideoFrame::allocate(width_, height_, format_);
        } catch (...) {
            std::lock_guard lock(buffers_->mutex);
            --buffers_->made;
            throw;
        }
    }
    uint8_t* pixels = buffer.data();
    const int stride = buffer.stride();
    // The mutex orders what the last holder did with the pixels before the
    // next taker's use of them.
    std::shared_ptr<void> handBack(pixels, [buffers = buffers_, buffer = std::move(buffer)](void*) mutable {
        std::lock_guard lock(buffers->mutex);
        buffers->free.push_back(std::move(buffer));
    });
    return VideoFrame::wrap(width_, height_, format_, pixels, stride, std::move(handBack));
}

}  // namespace kestrova::platform
