#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_info.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova::platform {

struct AudioReaderOptions {
    int sampleRate = 48000;
    int channels = 2;
    MediaFileKind kind = MediaFileKind::movie;
};

// Reads the first audio track of a movie or sound file as interleaved float
// PCM in one rate and channel count, with exact seeking. Buffer times are
// seconds on the file's timeline. One thread at a time.
class AudioReader {
public:
    // Throws MediaError when the file cannot be opened, holds no audio track,
    // or its codec cannot be decoded.
    explicit AudioReader(const ReadableFile& file, AudioReaderOptions options = {});
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const AudioTrackInfo& track() const;
    // Seconds of the whole file (0 when unknown).
    double duration() const;

    // The next decoded buffer; nullopt after the last one. Throws MediaError.
    std::optional<AudioBuffer> next();

    // Positions the reader so that next() starts exactly at `seconds` (or at
    // the first sample, for a time before it). Throws MediaError.
    void seek(double seconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrova::platform
