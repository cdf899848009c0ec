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

// A time in seconds as a GIF time: centiseconds, rounded to the nearest.
int64_t gifTimestamp(double seconds);

// Writes an animated GIF frame by frame, each frame quantised to a palette
// of its own (libavfilter's palettegen and paletteuse) and encoded with
// libavcodec's GIF encoder, straight into the file: memory does not grow with
// the number of frames.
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
    // the previous frame's is left out (false). Throws MediaError.
    bool append(const VideoFrame& frame);

    // Ends the animation at `endTime` seconds (the last frame shows until
    // then, at least 1 cs) and completes the file. Throws MediaError, also
    // when no frame was appended.
    void finish(double endTime);

    int64_t framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
