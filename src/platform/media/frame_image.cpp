#include "platform/media/frame_image.h"

namespace kestrova::platform {

QImage imageOfFrame(const VideoFrame& frame) {
    if (!frame.isValid() || frame.format() != PixelFormat::bgra) return {};
    auto* keep = new VideoFrame(frame);
    return QImage(
        frame.data(), frame.width(), frame.height(), frame.stride(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<VideoFrame*>(info); }, keep);
}

}  // namespace kestrova::platform
