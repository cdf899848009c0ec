#include "rendering/camera_frame_reader.h"

#include "platform/media/frame_image.h"
#include "platform/media/video_frame_reader.h"

#include <limits>

namespace kestrova {

namespace {

platform::VideoFrameReaderOptions cameraReading() {
    platform::VideoFrameReaderOptions options;
    options.applyTransform = true;
    // Export renders several frames at once, each worker with its own
    // readers; one decoder thread each keeps the thread count in bounds.
    options.decoderThreads = 1;
    return options;
}

}  // namespace

CameraFrameReader::CameraFrameReader(const platform::ReadableFile& file, double tolerance)
    : reader_(std::make_unique<platform::VideoFrameReader>(file, cameraReading())), tolerance_(tolerance) {
    const double declared = reader_->track().duration;
    duration_ = declared > 0 ? declared : std::numeric_limits<double>::infinity();
}

CameraFrameReader::~CameraFrameReader() = default;

QImage CameraFrameReader::frameAt(double seconds) {
    const std::optional<platform::VideoFrame> frame = reader_->frameAt(seconds, tolerance_);
    return frame ? platform::imageOfFrame(*frame) : QImage();
}

}  // namespace kestrova
