#pragma once

#include "platform/media/frame.h"

#include <memory>

struct AVFrame;

namespace kestrova::platform {

class VideoFramePool;

// Converts VideoFrames (BGRA or NV12, any size) into pictures of one fixed
// size: BGRA frames to show, or frames in an encoder's FFmpeg pixel format
// (BT.709 matrix, limited range). A frame of another size than the target is
// scaled to it (bilinear). The scaler is rebuilt only when the source size or
// format changes. One thread at a time.
//
// For an encoder the converter keeps its last picture: a frame of the
// target's size that follows the last converted one in its stream and tells
// what it changed (VideoFrame::change) costs only the part around that.
class VideoConverter {
public:
    // To frames of `width` x `height` in `format`, for `convert`.
    VideoConverter(int width, int height, PixelFormat format = PixelFormat::bgra);
    // To frames of `frames`, for `convert`: converters on several threads
    // feeding one stream share the pool, and with it its bound.
    explicit VideoConverter(std::shared_ptr<VideoFramePool> frames);
    // To frames of the FFmpeg pixel format `avPixelFormat`, for
    // `convertForEncoder` (the media layer's writers).
    VideoConverter(int width, int height, int avPixelFormat);
    ~VideoConverter();
    VideoConverter(const VideoConverter&) = delete;
    VideoConverter& operator=(const VideoConverter&) = delete;

    // A frame holding the converted picture in the converter's format, with
    // the source's time (planar YUV 4:2:0 is an encoder's work done ahead, on
    // the caller's thread): one nobody else holds, from the converter's pool
    // of frames (the memory of frames it gave before and that were let go,
    // filled again), so that a stream of frames does not allocate and fault
    // in a picture for each. Throws
    // MediaError when the conversion cannot be made or the converter was made
    // for an encoder.
    VideoFrame convert(const VideoFrame& frame);

    // The size of the pictures it makes.
    int width() const;
    int height() const;

    // A frame like `convert`'s of a BGRA `frame` of the converter's size
    // that differs from `backdrop` (a frame of the converter's own size and
    // planar YUV 4:2:0) only within `rows` x `columns`: the frame's pixels are
    // converted there, grown to even rows and columns (whole chroma samples),
    // and the backdrop's planes copied everywhere else; the frame's pixels
    // outside the grown area are never read. The same picture as a whole
    // conversion when the frame holds the converted backdrop's pixels
    // outside the area. Throws MediaError for any other frame, backdrop or
    // converter format.
    VideoFrame convertOver(const VideoFrame& frame, PixelSpan rows, PixelSpan columns, const VideoFrame& backdrop);

    // A new AVFrame (owned by the caller, free with av_frame_free) holding the
    // converted picture; throws MediaError when the conversion cannot be made.
    // Freeing it before the next call spares the converter a copy. A planar
    // YUV frame already of the target's format and size is not copied: the
    // picture shares its planes.
    AVFrame* convertForEncoder(const VideoFrame& frame);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
