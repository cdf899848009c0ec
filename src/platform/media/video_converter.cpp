#include "platform/media/video_converter.h"

#include "platform/core/stage_times.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_scale.h"
#include "platform/media/media_error.h"
#include "platform/media/video_frame_pool.h"
#include "platform/media/yuv_from_bgra.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova::platform {

namespace {

// Frames of the target's size (but BGRA to YUV 4:2:0, which has a converter
// of its own) are converted in pieces: strips of this many
// rows, cut into tiles of this many columns where a frame changed only part
// of its width, so that a frame that says what it changed costs only the
// pieces around that. Pieces start on even rows and columns, so 4:2:0 chroma
// never straddles two of them, and together they give the very bytes of a
// whole-frame conversion. Narrower tiles cost more per pixel.
constexpr int kStripRows = 16;
constexpr int kTileColumns = 256;

// The frames a converter of its own keeps to fill again once nobody holds
// them: enough for a stream whose frames wait in a queue for a while, few
// enough for a converter that lives long.
constexpr size_t kReusedFrames = 4;

AVPixelFormat sourcePixelFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::bgra: return AV_PIX_FMT_BGRA;
    case PixelFormat::nv12: return AV_PIX_FMT_NV12;
    case PixelFormat::yuv420p: return AV_PIX_FMT_YUV420P;
    }
    return AV_PIX_FMT_NONE;
}

// An encoder's picture of a planar YUV frame: its very planes, the frame
// held until the encoder lets the picture go.
AVFrame* pictureSharing(const VideoFrame& frame) {
    ffmpeg::Frame picture(av_frame_alloc());
    if (!picture) throw MediaError("Out of memory for a video frame");
    auto* held = new VideoFrame(frame);
    picture->buf[0] = av_buffer_create(
        frame.data(), frame.byteCount(), [](void* opaque, uint8_t*) { delete static_cast<VideoFrame*>(opaque); },
        held, AV_BUFFER_FLAG_READONLY);
    if (!picture->buf[0]) {
        delete held;
        throw MediaError("Out of memory for a video frame");
    }
    picture->width = frame.width();
    picture->height = frame.height();
    picture->format = AV_PIX_FMT_YUV420P;
    for (int plane = 0; plane < 3; ++plane) {
        picture->data[plane] = frame.plane(plane);
        picture->linesize[plane] = frame.planeStride(plane);
    }
    picture->color_primaries = AVCOL_PRI_BT709;
    picture->color_trc = AVCOL_TRC_BT709;
    picture->colorspace = AVCOL_SPC_BT709;
    picture->color_range = AVCOL_RANGE_MPEG;
    return picture.release();
}

// Rows and columns (bytes, in a plane of one byte a sample) of a plane.
struct Box {
    PixelSpan rows;
    PixelSpan columns;

    // The same samples in a chroma plane of 4:2:0, of a box on even rows and
    // columns (or at the picture's odd far edges).
    Box chroma() const { return {{rows.first / 2, (rows.end + 1) / 2}, {columns.first / 2, (columns.end + 1) / 2}}; }
};

// Copies `box` of a plane across but for the samples within `kept`, which
// are left as they are.
void copyAround(const uint8_t* from, int fromStride, uint8_t* to, int toStride, Box box, Box kept) {
    const auto copy = [&](int y, int first, int end) {
        if (end <= first) return;
        const size_t at = size_t(y) * size_t(fromStride) + size_t(first);
        std::memcpy(to + size_t(y) * size_t(toStride) + size_t(first), from + at, size_t(end - first));
    };
    const bool keptEmpty = kept.rows.isEmpty() || kept.columns.isEmpty();
    for (int y = box.rows.first; y < box.rows.end; ++y) {
        if (keptEmpty || y < kept.rows.first || y >= kept.rows.end) {
            copy(y, box.columns.first, box.columns.end);
            continue;
        }
        copy(y, box.columns.first, std::min(box.columns.end, kept.columns.first));
        copy(y, std::max(box.columns.first, kept.columns.end), box.columns.end);
    }
}

// Whether two owners of pixels are the same one.
bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

struct VideoConverter::State {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    std::shared_ptr<VideoFramePool> frames;  // what `convert` fills; none for an encoder's converter
    int sourceWidth = 0;
    int sourceHeight = 0;
    PixelFormat sourceFormat = PixelFormat::bgra;
    ffmpeg::Sws scaler;  // a frame of another size, whole
    struct Piece {
        int columns;
        int rows;
        ffmpeg::Sws sws;
    };
    std::vector<Piece> pieces;  // converters of pieces of a frame of the target's size, by size
    ffmpeg::Frame picture;      // the last conversion for an encoder
    std::optional<FrameChange> pictureHolds;  // the frame `picture` was made of, when it told

    ffmpeg::Sws makeScaler(const VideoFrame& frame, int columns, int rows, int targetColumns, int targetRows,
                           int flags) const;
    SwsContext* piece(const VideoFrame& frame, int columns, int rows);
    void prepare(const VideoFrame& frame);
    // Converts the pieces of `frame` around `rows` x `columns` (all of it when
    // scaled) into the target planes.
    void convertArea(const VideoFrame& frame, PixelSpan rows, PixelSpan columns, uint8_t* const targetPlanes[],
                     const int targetStrides[]);
};

VideoConverter::VideoConverter(int width, int height, PixelFormat format)
    : VideoConverter(std::make_shared<VideoFramePool>(width, height, format, kReusedFrames)) {}

VideoConverter::VideoConverter(std::shared_ptr<VideoFramePool> frames)
    : VideoConverter(frames->width(), frames->height(),
                     frames->format() == PixelFormat::bgra ? AV_PIX_FMT_BGRA : sourcePixelFormat(frames->format())) {
    state_->frames = std::move(frames);
}

VideoConverter::VideoConverter(int width, int height, int avPixelFormat) : state_(std::make_unique<State>()) {
    state_->width = width;
    state_->height = height;
    state_->format = AVPixelFormat(avPixelFormat);
}

VideoConverter::~VideoConverter() = default;

ffmpeg::Sws VideoConverter::State::makeScaler(const VideoFrame& frame, int columns, int rows, int targetColumns,
                                              int targetRows, int flags) const {
    ffmpeg::Sws made(sws_getContext(columns, rows, sourcePixelFormat(frame.format()), targetColumns, targetRows, format,
                                    flags, nullptr, nullptr, nullptr));
    if (!made) throw MediaError("Cannot create the video scaler");
    // Captured BGRA is full range; NV12 from cameras is limited range BT.709.
    const int sourceRange = frame.format() == PixelFormat::bgra ? 1 : 0;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(made.get(), bt709, sourceRange, bt709, 0, 0, 1 << 16, 1 << 16);
    return made;
}

SwsContext* VideoConverter::State::piece(const VideoFrame& frame, int columns, int rows) {
    for (const Piece& made : pieces) {
        if (made.columns == columns && made.rows == rows) return made.sws.get();
    }
    pieces.push_back({columns, rows, makeScaler(frame, columns, rows, columns, rows, SWS_POINT)});
    return pieces.back().sws.get();
}

void VideoConverter::State::prepare(const VideoFrame& frame) {
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0) {
        throw MediaError("Cannot convert an empty video frame");
    }
    if (frame.format() == PixelFormat::yuv420p) throw MediaError("Cannot convert a planar YUV frame");
    const bool same = frame.width() == sourceWidth && frame.height() == sourceHeight && frame.format() == sourceFormat;
    if (same) return;
    scaler.reset();
    pieces.clear();
    pictureHolds.reset();
    if (frame.width() != width || frame.height() != height) {
        scaler = makeScaler(frame, frame.width(), frame.height(), width, height, SWS_BILINEAR);
    }
    sourceWidth = frame.width();
    sourceHeight = frame.height();
    sourceFormat = frame.format();
}

void VideoConverter::State::convertArea(const VideoFrame& frame, PixelSpan rows, PixelSpan columns,
                                        uint8_t* const targetPlanes[], const int targetStrides[]) {
    const int strides[2] = {frame.stride(), frame.stride()};
    if (scaler) {
        const uint8_t* planes[2] = {frame.data(), frame.chromaData()};
        ffmpeg::scale(scaler.get(), planes, strides, frame.height(), targetPlanes, targetStrides);
        return;
    }
    if (frame.format() == PixelFormat::bgra && format == AV_PIX_FMT_YUV420P) {
        // The encoders' common case has a converter of its own, several times
        // faster than swscale's, which also takes any box without tiles.
        yuv420FromBgra(frame.data(), frame.stride(), width, height, rows, columns, targetPlanes, targetStrides);
        return;
    }
    const AVPixFmtDescriptor* target = av_pix_fmt_desc_get(format);
    const int planeCount = av_pix_fmt_count_planes(format);
    // Bytes per pixel of each of the target's planes, and whether it is a chroma plane.
    int step[4] = {};
    for (int component = 0; component < target->nb_components; ++component)
        step[target->comp[component].plane] = target->comp[component].step;
    const auto isChroma = [&](int plane) { return !(target->flags & AV_PIX_FMT_FLAG_RGB) && (plane == 1 || plane == 2); };

    const bool wholeWidth = columns.first <= 0 && columns.end >= width;
    const int tileColumns = wholeWidth ? width : kTileColumns;
    const int sourceStep = frame.format() == PixelFormat::bgra ? 4 : 1;
    for (int top = rows.first / kStripRows * kStripRows; top < rows.end; top += kStripRows) {
        const int count = std::min(kStripRows, height - top);
        for (int left = columns.first / tileColumns * tileColumns; left < columns.end; left += tileColumns) {
            const int across = std::min(tileColumns, width - left);
            // NV12's chroma has half the rows and, two bytes a pair, as many bytes across.
            const uint8_t* planes[2] = {
                frame.data() + size_t(top) * size_t(frame.stride()) + size_t(left) * size_t(sourceStep),
                frame.chromaData() ? frame.chromaData() + size_t(top / 2) * size_t(frame.stride()) + size_t(left)
                                   : nullptr};
            uint8_t* into[4] = {};
            for (int plane = 0; plane < planeCount; ++plane) {
                const int planeTop = isChroma(plane) ? top >> target->log2_chroma_h : top;
                const int planeLeft = isChroma(plane) ? left >> target->log2_chroma_w : left;
                into[plane] = targetPlanes[plane] + size_t(planeTop) * size_t(targetStrides[plane]) +
                              size_t(planeLeft) * size_t(step[plane]);
            }
            ffmpeg::scale(piece(frame, across, count), planes, strides, count, into, targetStrides);
        }
    }
}

VideoFrame VideoConverter::convert(const VideoFrame& frame) {
    State& s = *state_;
    if (!s.frames) throw MediaError("Cannot convert into frames with a converter for an encoder");
    StageTimer timer(WorkStage::colourConversion);
    s.prepare(frame);
    VideoFrame out = s.frames->take();
    // swscale reads four plane pointers whatever the format.
    uint8_t* const planes[4] = {out.plane(0), out.plane(1), out.plane(2), nullptr};
    const int strides[4] = {out.planeStride(0), out.planeStride(1), out.planeStride(2), 0};
    s.convertArea(frame, {0, s.height}, {0, s.width}, planes, strides);
    out.setTime(frame.time());
    return out;
}

int VideoConverter::width() const { return state_->width; }

int VideoConverter::height() const { return state_->height; }

VideoFrame VideoConverter::convertOver(const VideoFrame& frame, PixelSpan rows, PixelSpan columns,
                                       const VideoFrame& backdrop) {
    State& s = *state_;
    const auto ofTargetSize = [&](const VideoFrame& f) { return f.width() == s.width && f.height() == s.height; };
    if (!s.frames || s.frames->format() != PixelFormat::yuv420p || !frame.isValid() || frame.format() != PixelFormat::bgra ||
        !ofTargetSize(frame) || !backdrop.isValid() || backdrop.format() != PixelFormat::yuv420p ||
        !ofTargetSize(backdrop)) {
        throw MediaError("Cannot convert a frame over a backdrop of another size or format");
    }
    StageTimer timer(WorkStage::colourConversion);
    VideoFramePool::Noted taken = s.frames->takeNoted();
    VideoFrame& out = taken.frame;
    // The area as the conversion grows it: even rows and columns, so whole
    // chroma samples.
    rows = rows.clamped(s.height);
    columns = columns.clamped(s.width);
    if (rows.isEmpty() || columns.isEmpty()) rows = columns = {};
    const Box converted{{rows.first & ~1, std::min(s.height, rows.end + (rows.end & 1))},
                        {columns.first & ~1, std::min(s.width, columns.end + (columns.end & 1))}};
    // Pixels that already hold this backdrop but for the area of the frame
    // before need only that area back (where this frame's does not cover
    // it); any others all of it.
    VideoFramePool::Contents& contents = *taken.contents;
    const std::weak_ptr<const void> backdropOwner = backdrop.pixelOwner();
    const Box restored = sameOwner(contents.picture, backdropOwner) ? Box{contents.rows, contents.columns}
                                                                    : Box{{0, s.height}, {0, s.width}};
    copyAround(backdrop.plane(0), backdrop.planeStride(0), out.plane(0), out.planeStride(0), restored, converted);
    for (int plane = 1; plane < 3; ++plane) {
        copyAround(backdrop.plane(plane), backdrop.planeStride(plane), out.plane(plane), out.planeStride(plane),
                   restored.chroma(), converted.chroma());
    }
    contents = {backdropOwner, converted.rows, converted.columns};
    uint8_t* const planes[3] = {out.plane(0), out.plane(1), out.plane(2)};
    const int strides[3] = {out.planeStride(0), out.planeStride(1), out.planeStride(2)};
    yuv420FromBgra(frame.data(), frame.stride(), s.width, s.height, rows, columns, planes, strides);
    out.setTime(frame.time());
    return out;
}

AVFrame* VideoConverter::convertForEncoder(const VideoFrame& frame) {
    State& s = *state_;
    if (frame.format() == PixelFormat::yuv420p && s.format == AV_PIX_FMT_YUV420P && frame.width() == s.width &&
        frame.height() == s.height) {
        return pictureSharing(frame);
    }
    StageTimer timer(WorkStage::colourConversion);
    s.prepare(frame);
    if (!s.picture) {
        ffmpeg::Frame made(av_frame_alloc());
        if (!made) throw MediaError("Out of memory for a video frame");
        made->width = s.width;
        made->height = s.height;
        made->format = s.format;
        made->color_primaries = AVCOL_PRI_BT709;
        made->color_trc = AVCOL_TRC_BT709;
        made->colorspace = AVCOL_SPC_BT709;
        made->color_range = AVCOL_RANGE_MPEG;
        checkFfmpeg(av_frame_get_buffer(made.get(), 0), "Cannot allocate a video frame");
        s.picture = std::move(made);
        s.pictureHolds.reset();
    }
    // The encoder may still hold the last picture; then this works on a copy.
    checkFfmpeg(av_frame_make_writable(s.picture.get()), "Cannot allocate a video frame");

    const std::optional<FrameChange>& change = frame.change();
    const bool follows = !s.scaler && change && s.pictureHolds && change->stream == s.pictureHolds->stream &&
                         change->sequence == s.pictureHolds->sequence + 1;
    s.pictureHolds.reset();
    if (!follows) {
        s.convertArea(frame, {0, s.height}, {0, s.width}, s.picture->data, s.picture->linesize);
    } else if (!change->isEmpty()) {
        s.convertArea(frame, change->rows.clamped(s.height), change->columns.clamped(s.width), s.picture->data,
                      s.picture->linesize);
    }
    if (!s.scaler) s.pictureHolds = change;

    AVFrame* result = av_frame_clone(s.picture.get());
    if (!result) throw MediaError("Out of memory for a video frame");
    return result;
}

}  // namespace kestrova::platform
