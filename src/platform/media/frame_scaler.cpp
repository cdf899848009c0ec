/*
 * Scales frames to a requested size. BGRA frames are averaged with Qt's smooth scaling, and large
 * ones are halved first. The half is kept in half_, and halfHolds_ records the change info of the
 * frame it came from, so the next frame in the stream redoes only its changed rows. Other formats
 * go through a VideoConverter that is built again only when the size changes.
 */
#include "platform/media/frame_scaler.h"

#include "platform/media/frame_image.h"
#include "platform/media/video_converter.h"

#include <cstring>

namespace kestrova::platform {

namespace {

// Qt's smooth scaling averages areas on BGRA as it is, several times cheaper
// than a swscale round trip through YUV.
QImage averaged(const QImage& image, QSize size) {
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

FrameScaler::FrameScaler() = default;

FrameScaler::~FrameScaler() = default;

QImage FrameScaler::scaled(const VideoFrame& frame, QSize size) {
    if (!frame.isValid() || size.isEmpty()) return {};
    if (frame.format() == PixelFormat::bgra) {
        // Halving needs even sides and a target at most half each side: 1920x1080 to 640x360
        // halves to 960x540, then averages.
        const bool halves = frame.width() % 2 == 0 && frame.height() % 2 == 0 &&
                            frame.width() >= 2 * size.width() && frame.height() >= 2 * size.height();
        if (!halves) {
            // Dropping the kept half means the next halved frame rebuilds it whole rather than
            // patching stale rows.
            half_ = {};
            halfHolds_.reset();
            return averaged(imageOfFrame(frame), size);
        }
        return averaged(halved(frame), size);
    }
    if (!converter_ || converterSize_ != size) {
        converter_ = std::make_unique<VideoConverter>(size.width(), size.height());
        converterSize_ = size;
    }
    return imageOfFrame(converter_->convert(frame));
}

const QImage& FrameScaler::halved(const VideoFrame& frame) {
    const QSize halfSize(frame.width() / 2, frame.height() / 2);
    const std::optional<FrameChange>& change = frame.change();
    // The half is patched only for the next sequence number of the same stream at the same half
    // size.
    const bool follows = change && halfHolds_ && change->stream == halfHolds_->stream &&
                         change->sequence == halfHolds_->sequence + 1 && half_.size() == halfSize;
    halfHolds_ = change;
    if (!follows) {
        half_ = averaged(imageOfFrame(frame), halfSize);
        return half_;
    }
    // Whole pairs of rows: each row of the half is the mean of two of the frame's.
    const PixelSpan changed = change->rows.clamped(frame.height());
    if (change->isEmpty() || changed.isEmpty()) return half_;
    // Rows widen to even pairs: rows 5 up to 9 become 4 up to 10, giving half rows 2 to 4.
    const int first = changed.first & ~1;
    const int end = (changed.end + 1) & ~1;
    // The band wraps the frame's rows in place; the averaged result is copied into half_ below.
    const QImage band(frame.data() + size_t(first) * size_t(frame.stride()), frame.width(), end - first,
                      frame.stride(), QImage::Format_RGB32);
    const QImage halfBand = averaged(band, QSize(halfSize.width(), (end - first) / 2));
    for (int y = 0; y < halfBand.height(); ++y)
        std::memcpy(half_.scanLine(first / 2 + y), halfBand.constScanLine(y), size_t(halfBand.bytesPerLine()));
    return half_;
}

}  // namespace kestrova::platform
