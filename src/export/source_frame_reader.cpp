#include "export/source_frame_reader.h"

#include "platform/media/video_frame_reader.h"

namespace kestrova {

namespace {
// Times this close are the same moment.
constexpr double kSameTime = 0.0001;
}

SourceFrameReader::SourceFrameReader(const std::filesystem::path& path, double start, double end)
    : reader_(std::make_unique<platform::VideoFrameReader>(path)), end_(end) {
    reader_->seek(start);
    current_ = read();
    if (current_) next_ = read();
}

SourceFrameReader::~SourceFrameReader() = default;

const platform::VideoTrackInfo& SourceFrameReader::track() const { return reader_->track(); }

std::optional<platform::VideoFrame> SourceFrameReader::read() {
    std::optional<platform::VideoFrame> frame = reader_->next();
    if (frame && frame->time() >= end_ - kSameTime) return std::nullopt;
    return frame;
}

platform::VideoFrame SourceFrameReader::frameAt(double seconds) {
    while (next_ && next_->time() <= seconds + kSameTime) {
        current_ = std::move(next_);
        next_ = read();
    }
    return current_ ? *current_ : platform::VideoFrame();
}

}  // namespace kestrova
