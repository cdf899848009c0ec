#include "platform/media/video_converter.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <optional>

namespace kestrova::platform {

namespace {

// Frames of the target's size are converted in strips of this many rows, so
// that a frame that says which rows it changed costs only those strips. A
// strip starts on an even row: 4:2:0 chroma rows never straddle two strips,
// and the strips together give the very bytes of a whole-frame conversion.
constexpr int kStripRows = 16;

AVPixelFormat sourcePixelFormat(PixelFormat format) {
    return format == PixelFormat::bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_NV12;
}

}  // namespace

struct VideoConverter::State {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int sourceWidth = 0;
    int sourceHeight = 0;
    PixelFormat sourceFormat = PixelFormat::bgra;
    ffmpeg::Sws scaler;     // a frame of another size, whole
    ffmpeg::Sws strip;      // kStripRows rows of a frame of the target's size
    ffmpeg::Sws lastStrip;  // the shorter strip at the bottom, if any
    ffmpeg::Frame picture;  // the last conversion for an encoder
    std::optional<FrameChange> pictureHolds;  // the frame `picture` was made of, when it told

    ffmpeg::Sws makeScaler(const VideoFrame& frame, int rows, int targetRows, int flags) const;
    void prepare(const VideoFrame& frame);
    // Converts `rows` of `frame` (all of it when scaled) into the target planes.
    void convertRows(const VideoFrame& frame, RowSpan rows, uint8_t* const targetPlanes[], const int targetStrides[]);
};

VideoConverter::VideoConverter(int width, int height) : VideoConverter(width, height, AV_PIX_FMT_BGRA) {}

VideoConverter::VideoConverter(int width, int height, int avPixelFormat) : state_(std::make_unique<State>()) {
    state_->width = width;
    state_->height = height;
    state_->format = AVPixelFormat(avPixelFormat);
}

VideoConverter::~VideoConverter() = default;

ffmpeg::Sws VideoConverter::State::makeScaler(const VideoFrame& frame, int rows, int targetRows, int flags) const {
    ffmpeg::Sws made(sws_getContext(frame.width(), rows, sourcePixelFormat(frame.format()), width, targetRows, format,
                                    flags, nullptr, nullptr, nullptr));
    if (!made) throw MediaError("Cannot create the video scaler");
    // Captured BGRA is full range; NV12 from cameras is limited range BT.709.
    const int sourceRange = frame.format() == PixelFormat::bgra ? 1 : 0;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(made.get(), bt709, sourceRange, bt709, 0, 0, 1 << 16, 1 << 16);
    return made;
}

void VideoConverter::State::prepare(const VideoFrame& frame) {
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0) {
        throw MediaError("Cannot convert an empty video frame");
    }
    if (frame.width() == sourceWidth && frame.height() == sourceHeight && frame.format() == sourceFormat &&
        (scaler || strip)) {
        return;
    }
    scaler.reset();
    strip.reset();
    lastStrip.reset();
    pictureHolds.reset();
    if (frame.width() != width || frame.height() != height) {
        scaler = makeScaler(frame, frame.height(), height, SWS_BILINEAR);
    } else {
        strip = makeScaler(frame, std::min(kStripRows, height), std::min(kStripRows, height), SWS_POINT);
        if (const int rest = height % kStripRows; rest && height > kStripRows) {
            lastStrip = makeScaler(frame, rest, rest, SWS_POINT);
        }
    }
    sourceWidth = frame.width();
    sourceHeight = frame.height();
    sourceFormat = frame.format();
}

void VideoConverter::State::convertRows(const VideoFrame& frame, RowSpan rows, uint8_t* const targetPlanes[],
                                        const int targetStrides[]) {
    const int strides[2] = {frame.stride(), frame.stride()};
    if (scaler) {
        const uint8_t* planes[2] = {frame.data(), frame.chromaData()};
        sws_scale(scaler.get(), planes, strides, 0, frame.height(), targetPlanes, targetStrides);
        return;
    }
    const AVPixFmtDescriptor* target = av_pix_fmt_desc_get(format);
    const int planeCount = av_pix_fmt_count_planes(format);
    const int firstStrip = rows.first / kStripRows;
    const int endStrip = (rows.end + kStripRows - 1) / kStripRows;
    for (int index = firstStrip; index < endStrip; ++index) {
        const int top = index * kStripRows;
        const int count = std::min(kStripRows, height - top);
        SwsContext* context = count == kStripRows || !lastStrip ? strip.get() : lastStrip.get();
        // The source's chroma (NV12) and the target's chroma planes have half as many rows.
        const uint8_t* planes[2] = {frame.data() + size_t(top) * size_t(frame.stride()),
                                    frame.chromaData() ? frame.chromaData() + size_t(top / 2) * size_t(frame.stride())
                                                       : nullptr};
        uint8_t* into[4] = {};
        for (int plane = 0; plane < planeCount; ++plane) {
            const int planeTop = plane == 0 || plane == 3 ? top : top >> target->log2_chroma_h;
            into[plane] = targetPlanes[plane] + size_t(planeTop) * size_t(targetStrides[plane]);
        }
        sws_scale(context, planes, strides, 0, count, into, targetStrides);
    }
}

VideoFrame VideoConverter::convert(const VideoFrame& frame) {
    State& s = *state_;
    if (s.format != AV_PIX_FMT_BGRA) throw MediaError("Cannot convert to BGRA with a converter for an encoder");
    s.prepare(frame);
    VideoFrame out = VideoFrame::allocate(s.width, s.height);
    uint8_t* const planes[1] = {out.data()};
    const int strides[1] = {out.stride()};
    s.convertRows(frame, {0, s.height}, planes, strides);
    out.setTime(frame.time());
    return out;
}

AVFrame* VideoConverter::convertForEncoder(const VideoFrame& frame) {
    State& s = *state_;
    s.prepare(frame);
    if (!s.picture) {
        ffmpeg::Frame made(av_frame_alloc());
        if (!made) throw MediaError("Out of memory for a video frame");
        made->width = s.width;
        made->height = s.height;
        made->format = s.format;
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
    s.convertRows(frame, follows ? change->rows.clamped(s.height) : RowSpan{0, s.height}, s.picture->data,
                  s.picture->linesize);
    if (!s.scaler) s.pictureHolds = change;

    AVFrame* result = av_frame_clone(s.picture.get());
    if (!result) throw MediaError("Out of memory for a video frame");
    return result;
}

}  // namespace kestrova::platform
