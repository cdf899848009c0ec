#include "export/source_frame_reader.h"

#include "platform/media/video_frame_reader.h"

#include <algorithm>

namespace kestrova {

namespace {
// Times this close are the same moment.
constexpr double kSameTime = 0.0001;

// An export reads frames faster than it draws them with two decoder threads
// (ffmpeg with two decodes 10 s of 4K60 recording in 3.8 s, 20 s of 1080p60
// in 2.2 s, under load); each thread more holds pictures of its own (the
// decoder's choice, one per processor and one more, held nine 4K pictures
// and their references; 4 threads kept 15-25 MB more than 2 at 1080p, 65 MB
// at 4K).
constexpr int kDecoderThreads = 2;

platform::VideoFrameReaderOptions reading(bool keepDecodedYuv) {
    platform::VideoFrameReaderOptions options;
    options.keepDecodedYuv = keepDecodedYuv;
    options.decoderThreads = kDecoderThreads;
    return options;
}
}  // namespace

SourceFrameReader::SourceFrameReader(const platform::ReadableFile& file, double start, double end, bool keepDecodedYuv)
    : reader_(std::make_unique<platform::VideoFrameReader>(file, reading(keepDecodedYuv))), end_(end) {
    reader_->seek(start);
    current_ = reader_->advanceTo(start);
    if (current_ && current_->time() >= end_ - kSameTime) current_.reset();
}

SourceFrameReader::~SourceFrameReader() = default;

const platform::VideoTrackInfo& SourceFrameReader::track() const { return reader_->track(); }

platform::VideoFrame SourceFrameReader::frameAt(double seconds) {
    if (!current_) return {};
    // A frame from the span's end on is never shown.
    const double target = std::min(seconds, end_ - 2 * kSameTime);
    if (target > current_->time()) current_ = reader_->advanceTo(target);
    return *current_;
}

}  // namespace kestrova
