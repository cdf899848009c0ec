#include "platform/media/frame_picture.h"

#include "platform/core/stage_times.h"
#include "platform/media/bgra_converter.h"
#include "platform/media/ffmpeg_scale.h"
#include "platform/media/media_error.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace kestrova::platform {

namespace {

// Converters kept, by part size: a zoom moving its window uses a few sizes
// in turn.
constexpr size_t kConvertersKept = 4;
constexpr int kBlock = 16;

// `first` ... `first + count` grown to an even start and whole blocks,
// kept inside 0 ... `size`.
std::pair<int, int> grownSpan(int first, int count, int size) {
    const int end = first + count;
    int start = first & ~1;
    int length = std::min((end - start + kBlock - 1) / kBlock * kBlock, size);
    // A part that grew past the far edge moves back, to an even start.
    if (start + length > size) start = std::max(0, (size - length) & ~1);
    length = std::min(length, size - start);
    return {start, length};
}

// The part of a BGRA frame, sharing its pixels.
QImage bgraPart(const VideoFrame& frame, const QRect& area) {
    auto* keep = new VideoFrame(frame);
    uint8_t* first = frame.data() + size_t(area.y()) * size_t(frame.stride()) + 4 * size_t(area.x());
    return QImage(
        first, area.width(), area.height(), frame.stride(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<VideoFrame*>(info); }, keep);
}

}  // namespace

struct FramePictureConverter::State {
    struct Converter {
        QSize size;
        ffmpeg::Sws sws;
    };
    std::deque<Converter> converters;  // the newest first
    // The memory of the pictures made, used again once no one holds one of
    // them, whatever the next picture's size within it: a zoom in motion
    // changes the size from frame to frame, and new memory for each would
    // be faulted in anew.
    std::shared_ptr<QImage> memory;

    SwsContext* converter(QSize size) {
        const auto found = std::find_if(converters.begin(), converters.end(),
                                        [&](const Converter& made) { return made.size == size; });
        if (found != converters.end()) return found->sws.get();
        ffmpeg::Sws made = ffmpeg::bgraConverter(size.width(), size.height(), AV_PIX_FMT_YUV420P, size.width(),
                                                 size.height(), SWS_CS_ITU709, false);
        if (!made) throw MediaError("Cannot create the video scaler");
        converters.push_front({size, std::move(made)});
        if (converters.size() > kConvertersKept) converters.pop_back();
        return converters.front().sws.get();
    }

    // A picture of `size` to write into, in that memory when it is free and
    // large enough; null when memory runs out. Its rows lie as swscale
    // writes them (ffmpeg::scale): a row of a width that is not a whole
    // number of its blocks is written beyond its last pixel.
    QImage image(QSize size) {
        const auto stride = qsizetype(paddedRowBytes(4 * size_t(size.width())));
        const qsizetype bytes = stride * size.height();
        if (!memory || memory.use_count() > 1 || memory->sizeInBytes() < bytes) {
            memory = std::make_shared<QImage>(int(stride / 4), size.height(), QImage::Format_RGB32);
            if (memory->isNull()) {
                memory.reset();
                return {};
            }
        }
        return QImage(
            memory->bits(), size.width(), size.height(), stride, QImage::Format_RGB32,
            [](void* held) { delete static_cast<std::shared_ptr<QImage>*>(held); },
            new std::shared_ptr<QImage>(memory));
    }
};

FramePictureConverter::FramePictureConverter() : state_(std::make_unique<State>()) {}

FramePictureConverter::~FramePictureConverter() = default;

FramePicture FramePictureConverter::picture(const VideoFrame& frame, QRect area) {
    if (!frame.isValid()) return {};
    area &= QRect(0, 0, frame.width(), frame.height());
    if (area.isEmpty()) return {};
    if (frame.format() == PixelFormat::bgra) return {bgraPart(frame, area), area};
    if (frame.format() != PixelFormat::yuv420p) return {};

    StageTimer timer(WorkStage::colourConversion);
    const auto [left, width] = grownSpan(area.x(), area.width(), frame.width());
    const auto [top, height] = grownSpan(area.y(), area.height(), frame.height());
    const QRect part(left, top, width, height);
    QImage image = state_->image(part.size());
    if (image.isNull()) return {};
    const uint8_t* planes[3];
    int strides[3];
    for (int plane = 0; plane < 3; ++plane) {
        const int x = plane == 0 ? left : left / 2;
        const int y = plane == 0 ? top : top / 2;
        strides[plane] = frame.planeStride(plane);
        planes[plane] = frame.plane(plane) + size_t(y) * size_t(strides[plane]) + size_t(x);
    }
    uint8_t* target[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int targetStrides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    ffmpeg::scale(state_->converter(part.size()), planes, strides, height, target, targetStrides);
    return {image, part};
}

}  // namespace kestrova::platform
