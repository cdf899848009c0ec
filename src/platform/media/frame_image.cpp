/*
 * Converts between VideoFrame and QImage without copying pixels where the formats allow. Each side
 * keeps the other's pixel owner alive, either through QImage's cleanup function or through the
 * frame's keepAlive.
 */
#include "platform/media/frame_image.h"

#include <memory>

namespace kestrova::platform {

QImage imageOfFrame(const VideoFrame& frame) {
    if (!frame.isValid() || frame.format() != PixelFormat::bgra) return {};
    // This heap copy shares the frame's pixels, and QImage's cleanup deletes it once the last copy
    // of the image is gone.
    auto* keep = new VideoFrame(frame);
    return QImage(
        frame.data(), frame.width(), frame.height(), frame.stride(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<VideoFrame*>(info); }, keep);
}

VideoFrame frameOfImage(const QImage& image) {
    if (image.isNull()) return {};
    const bool shareable =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    // Held in a shared_ptr that becomes the frame's keepAlive; a converted image is a new copy
    // owned only by the frame.
    auto held = std::make_shared<QImage>(shareable ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // constBits never detaches, so the frame reads the very pixels the image holds.
    auto* pixels = const_cast<uint8_t*>(held->constBits());
    return VideoFrame::wrap(held->width(), held->height(), PixelFormat::bgra, pixels, int(held->bytesPerLine()),
                            held);
}

}  // namespace kestrova::platform
