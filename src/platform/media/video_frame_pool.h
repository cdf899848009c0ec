#pragma once

#include "platform/media/frame.h"

#include <cstddef>
#include <memory>

namespace kestrova::platform {

// Frame buffers of one size and format, each handed out again once its last
// holder lets it go: a stream of frames (several threads converting into one
// pool, queues and an encoder holding them a while) reuses a fixed set of
// buffers instead of allocating, faulting in and freeing a picture per frame,
// so its memory stays where it was and is not scattered over the C library's
// heaps. At most `capacity` buffers are kept; a frame asked for while all of
// them are held is allocated alone and freed when let go. Frames may outlive
// the pool. Any thread.
class VideoFramePool {
public:
    VideoFramePool(int width, int height, PixelFormat format, size_t capacity);
    ~VideoFramePool();
    VideoFramePool(const VideoFramePool&) = delete;
    VideoFramePool& operator=(const VideoFramePool&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }

    // What a buffer's pixels hold beyond the frame they last were, as the
    // taker that filled them noted for the next one: a picture of the pool's
    // size and format (known by its owner, which the note does not keep
    // alive: see VideoFrame::pixelOwner) everywhere but in `rows` x
    // `columns`. Nothing known when `picture` owns nothing.
    struct Contents {
        std::weak_ptr<const void> picture;
        PixelSpan rows;
        PixelSpan columns;
    };

    // A frame of the pool's size and format that nobody else holds, its
    // pixels as the frame before in that memory left them. Throws MediaError
    // when the memory cannot be had.
    VideoFrame take();

    // A frame like take()'s, with the note on its pixels: what the buffer's
    // last taker said they hold (nothing for a new buffer, or one last taken
    // by take()). The taker replaces it with what it leaves in them; the note
    // is its own while it holds the frame.
    struct Noted {
        VideoFrame frame;
        Contents* contents = nullptr;
    };
    Noted takeNoted();

private:
    struct Slot;
    struct Buffers;
    int width_;
    int height_;
    PixelFormat format_;
    std::shared_ptr<Buffers> buffers_;
};

}  // namespace kestrova::platform
