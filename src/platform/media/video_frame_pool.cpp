#include "platform/media/video_frame_pool.h"

#include <mutex>
#include <vector>

namespace kestrova::platform {

// A buffer and the note on its pixels.
struct VideoFramePool::Slot {
    VideoFrame buffer;
    Contents contents;
};

// The buffers made and those nobody holds; shared with the frames handed
// out, whose last holder puts their buffer back.
struct VideoFramePool::Buffers {
    std::mutex mutex;
    size_t capacity = 0;
    size_t made = 0;
    std::vector<std::shared_ptr<Slot>> free;
};

VideoFramePool::VideoFramePool(int width, int height, PixelFormat format, size_t capacity)
    : width_(width), height_(height), format_(format), buffers_(std::make_shared<Buffers>()) {
    buffers_->capacity = capacity;
    buffers_->free.reserve(capacity);
}

VideoFramePool::~VideoFramePool() = default;

VideoFrame VideoFramePool::take() {
    Noted taken = takeNoted();
    if (taken.contents) *taken.contents = {};
    return std::move(taken.frame);
}

VideoFramePool::Noted VideoFramePool::takeNoted() {
    if (width_ <= 0 || height_ <= 0) return {};
    std::shared_ptr<Slot> slot;
    bool kept = true;
    {
        std::lock_guard lock(buffers_->mutex);
        if (!buffers_->free.empty()) {
            slot = std::move(buffers_->free.back());
            buffers_->free.pop_back();
        } else if (buffers_->made < buffers_->capacity) {
            ++buffers_->made;
        } else {
            kept = false;
        }
    }
    if (!slot) {
        try {
            slot = std::make_shared<Slot>();
            slot->buffer = VideoFrame::allocate(width_, height_, format_);
        } catch (...) {
            std::lock_guard lock(buffers_->mutex);
            if (kept) --buffers_->made;
            throw;
        }
    }
    uint8_t* pixels = slot->buffer.data();
    const int stride = slot->buffer.stride();
    Contents* contents = &slot->contents;
    // The mutex orders what the last holder did with the pixels (and the
    // note) before the next taker's use of them. A buffer beyond the capacity
    // goes with its last holder. The hand-back lets go of the buffers as it
    // runs: a note's weak_ptr to this frame keeps the deleter in being, and
    // the buffers it captured would then hold their own notes.
    std::shared_ptr<void> handBack =
        kept ? std::shared_ptr<void>(pixels,
                                     [buffers = buffers_, slot = std::move(slot)](void*) mutable {
                                         const std::shared_ptr<Buffers> owner = std::move(buffers);
                                         std::lock_guard lock(owner->mutex);
                                         owner->free.push_back(std::move(slot));
                                     })
             : std::shared_ptr<void>(pixels, [slot = std::move(slot)](void*) {});
    return {VideoFrame::wrap(width_, height_, format_, pixels, stride, std::move(handBack)), contents};
}

}  // namespace kestrova::platform
