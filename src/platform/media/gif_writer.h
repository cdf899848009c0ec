#pragma once

#include "platform/media/frame.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kestrova::platform {

struct GifWriterSettings {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    // Repeat the animation forever; otherwise it plays once: the file has no
    // loop extension at all (common viewers play a loop count of 1 twice).
    bool loopForever = true;
};

// GIF frame times are whole centiseconds, and viewers show a frame delay
// below 2 cs as 10 cs: a frame that would start less than this after the
// previous one is left out, its time going to the previous frame.
inline constexpr int64_t kMinimumGifFrameDelay = 2;

// A pixel whose new colour is at most this far from the colour on screen,
// in each of red, green and blue, is left as shown: small changes (a video's
// noise, a picture moving over flat areas) are not written again. What shows
// stays within this of the pixel's quantised colour, frame after frame, but
// for the LZW coder's loss (kGifSourceTolerance).
inline constexpr int kGifColourTolerance = 3;

// A changed pixel may be written with any colour up to this far from its
// own, in each of red, green and blue, where that lets the LZW coder continue
// a string it has seen before: longer strings, a smaller file. Less where
// the picture is smooth (GifLzwEncoder). Measured against the frame
// appended, so it never adds up from frame to frame.
inline constexpr int kGifSourceTolerance = 12;

// A time in seconds as a GIF time: centiseconds, rounded to the nearest.
int64_t gifTimestamp(double seconds);

// Writes an animated GIF frame by frame, straight into the file: memory does
// not grow with the number of frames.
//
// Each frame after the first holds only the rectangle in which it differs
// from the frame before, its unchanged pixels there transparent, so that
// the picture before shows through (a frame without any change is a single
// transparent pixel, keeping its time). The changed pixels are quantised to
// a palette of their own (libimagequant: no dithering, the fewest colours that
// reach a quality target) on several threads at once; then, frame by frame
// in order, those whose quantised colour is within kGifColourTolerance of
// the latest quantised colour there become transparent too and the
// rectangle shrinks to the rest; the frames are LZW-coded with a loss of at
// most kGifSourceTolerance (GifLzwEncoder) on those threads again and
// written in order.
// libavcodec's GIF encoder is not used: it leaves out unchanged pixels only
// when every frame shares one palette.
//
// A frame shows from its time until the next frame's, so a frame that was
// never appended (skipped) lengthens the one before it and the animation
// keeps its length. Times are rounded to centiseconds.
class GifWriter {
public:
    // Creates the file (replacing one of that name). Throws MediaError.
    explicit GifWriter(GifWriterSettings settings);
    // An unfinished file is closed as it is; the caller removes it.
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds a BGRA frame of the writer's size, shown from frame.time()
    // seconds on. One whose time is not at least kMinimumGifFrameDelay after
    // the previous frame's is left out (false). Throws MediaError, also when
    // memory runs out.
    bool append(const VideoFrame& frame);

    // Ends the animation at `endTime` seconds (the last frame shows until
    // then, at least 1 cs) and completes the file. Throws MediaError, also
    // when no frame was appended. A failed write says why in its text ("No
    // space left on device").
    void finish(double endTime);

    int64_t framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
