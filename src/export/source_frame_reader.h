#pragma once

#include "platform/core/bounded_file.h"
#include "platform/media/frame.h"
#include "platform/media/movie_info.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova {

namespace platform {
class VideoFrameReader;
}

// Reads a movie's upright frames forward over a span of its timeline,
// for an export that walks its output in order. frameAt(s) moves forward
// while the next frame starts at or before s and gives the newest frame read;
// it never moves back, so a time before the frame it holds keeps that frame.
// Before the first frame it gives the first, past the span's end the last.
// Frames of removed spans are decoded and passed over (never converted),
// never sought around.
class SourceFrameReader {
public:
    // Opens `path` and reads from the frame shown at `start` (seeking to the
    // key frame before it and decoding forward); frames from `end` on are
    // never read. Throws MediaError.
    // `keepDecodedYuv`: frames as decoded where they can be (see
    // platform::VideoFrameReaderOptions), for a renderer that converts them.
    SourceFrameReader(const platform::ReadableFile& file, double start, double end, bool keepDecodedYuv = false);
    ~SourceFrameReader();
    SourceFrameReader(const SourceFrameReader&) = delete;
    SourceFrameReader& operator=(const SourceFrameReader&) = delete;

    const platform::VideoTrackInfo& track() const;
    // The span holds no frame.
    bool isEmpty() const { return !current_; }

    // The frame to show at source time `seconds`; an invalid frame for an
    // empty span. Throws MediaError when reading or decoding fails.
    platform::VideoFrame frameAt(double seconds);

private:
    std::unique_ptr<platform::VideoFrameReader> reader_;
    double end_;
    std::optional<platform::VideoFrame> current_;
};

}  // namespace kestrova
