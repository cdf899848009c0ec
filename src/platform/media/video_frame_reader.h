#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_info.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova::platform {

struct VideoFrameReaderOptions {
    // Turn and mirror the pictures by the track's display matrix, so that
    // frames come out upright (a quarter-turned track gives frames with width
    // and height exchanged).
    bool applyTransform = true;
    // When both are positive, frames are scaled down (aspect kept) to fit
    // within this size, given in the orientation the frames come out in.
    // Frames are never enlarged.
    int fitWidth = 0;
    int fitHeight = 0;
    // Decoder threads; 0 lets the decoder choose by the number of cores.
    int decoderThreads = 0;
    // Threads decode several frames at once: the most frames per second, but
    // a frame comes out only once the threads have each been given one. Off,
    // the threads share the parts of one frame (where the stream has them),
    // so that a single frame comes out soonest.
    bool frameThreads = true;
    // Pictures decoded as BT.709 limited-range YUV 4:2:0 that need no turn
    // and no fitting come out as they were decoded (PixelFormat::yuv420p,
    // sharing the decoder's planes), for a reader that converts them itself,
    // on other threads or only in part; every other picture comes out BGRA.
    bool keepDecodedYuv = false;
};

// Reads the video frames of a movie file as BGRA pictures (or as decoded,
// see keepDecodedYuv), in presentation
// order, with seeking to exact times. This is the system's one video decoder
// for files: the player, the frame readers of the renderers and the export,
// and the thumbnails all read through it.
//
// Frame times are seconds on the movie's timeline. A frame is shown from its
// time until the next frame's time; the last frame stays shown after the end.
// Not thread-safe: one reader belongs to one thread at a time.
class VideoFrameReader {
public:
    // Opens the first video track of `path` (a local movie file) and its
    // decoder. Throws MediaError when the file cannot be opened, holds no
    // video track, or its codec cannot be decoded.
    explicit VideoFrameReader(const ReadableFile& file, VideoFrameReaderOptions options = {});
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader&) = delete;
    VideoFrameReader& operator=(const VideoFrameReader&) = delete;

    // The track being read: coded size, display matrix, frame rate, duration.
    const VideoTrackInfo& track() const;
    // The size of the frames that come out: the track's upright size, when the
    // transform is applied, fitted to the options' fit size.
    int frameWidth() const;
    int frameHeight() const;

    // The next frame in presentation order; nullopt after the last one.
    // Throws MediaError when reading or decoding fails.
    std::optional<VideoFrame> next();

    // Positions the reader so that next() returns the frame shown at
    // `seconds` (the last frame whose time is at most `seconds`, or the first
    // frame for a time before it), then the frames after it. Exact: it seeks
    // to the key frame before and decodes forward. Throws MediaError.
    void seek(double seconds);

    // The frame shown at `seconds`: the last frame whose time is at most
    // `seconds + tolerance` (the first frame before the start, the last one
    // after the end); nullopt only for a movie without frames. Successive
    // times ahead of the last answer are read forward without seeking, unless
    // a key frame lies between, so a steady walk through the movie decodes
    // each frame once. Throws MediaError.
    std::optional<VideoFrame> frameAt(double seconds, double tolerance = 0.0001);

    // The frame shown at `seconds`, reading forward only: never a seek, so a
    // walk over an edited timeline reads every frame once, passing over what
    // it skips without converting it. A time before the frame last handed
    // out gives that frame again; before the first frame, the first frame.
    // Throws MediaError.
    std::optional<VideoFrame> advanceTo(double seconds);

    // The first frame whose time is at or after `seconds - tolerance` (the
    // last frame for a time past the end); nullopt only for a movie without
    // frames. It seeks to the key frame before and decodes no further than
    // that frame, so a still at a frame's own time costs no frame beyond it.
    // next() goes on with the frames after it. Throws MediaError.
    std::optional<VideoFrame> firstFrameFrom(double seconds, double tolerance = 0.0001);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
