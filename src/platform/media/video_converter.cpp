#include "platform/media/video_converter.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace kestrova::platform {

struct VideoConverter::State {
    int width;
    int height;
    AVPixelFormat format;
    ffmpeg::Sws sws;
    int sourceWidth = 0;
    int sourceHeight = 0;
    PixelFormat sourceFormat = PixelFormat::bgra;

    // Scales `frame` into the target planes, with a scaler made for its size and format.
    void scale(const VideoFrame& frame, uint8_t* const targetPlanes[], const int targetStrides[]) {
        if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0) {
            throw MediaError("Cannot convert an empty video frame");
        }
        if (!sws || frame.width() != sourceWidth || frame.height() != sourceHeight || frame.format() != sourceFormat) {
            const AVPixelFormat source = frame.format() == PixelFormat::bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_NV12;
            const bool scaled = frame.width() != width || frame.height() != height;
            sws.reset(sws_getContext(frame.width(), frame.height(), source, width, height, format,
                                     scaled ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr));
            if (!sws) throw MediaError("Cannot create the video scaler");
            // Captured BGRA is full range; NV12 from cameras is limited range BT.709.
            const int sourceRange = frame.format() == PixelFormat::bgra ? 1 : 0;
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(sws.get(), bt709, sourceRange, bt709, 0, 0, 1 << 16, 1 << 16);
            sourceWidth = frame.width();
            sourceHeight = frame.height();
            sourceFormat = frame.format();
        }
        const uint8_t* planes[2] = {frame.data(), frame.chromaData()};
        const int strides[2] = {frame.stride(), frame.stride()};
        sws_scale(sws.get(), planes, strides, 0, frame.height(), targetPlanes, targetStrides);
    }
};

VideoConverter::VideoConverter(int width, int height) : VideoConverter(width, height, AV_PIX_FMT_BGRA) {}

VideoConverter::VideoConverter(int width, int height, int avPixelFormat)
    : state_(new State{width, height, AVPixelFormat(avPixelFormat), nullptr}) {}

VideoConverter::~VideoConverter() = default;

VideoFrame VideoConverter::convert(const VideoFrame& frame) {
    State& s = *state_;
    if (s.format != AV_PIX_FMT_BGRA) throw MediaError("Cannot convert to BGRA with a converter for an encoder");
    VideoFrame out = VideoFrame::allocate(s.width, s.height);
    uint8_t* const planes[1] = {out.data()};
    const int strides[1] = {out.stride()};
    s.scale(frame, planes, strides);
    out.setTime(frame.time());
    return out;
}

AVFrame* VideoConverter::convertForEncoder(const VideoFrame& frame) {
    State& s = *state_;
    ffmpeg::Frame out(av_frame_alloc());
    if (!out) throw MediaError("Out of memory for a video frame");
    out->width = s.width;
    out->height = s.height;
    out->format = s.format;
    out->color_trc = AVCOL_TRC_BT709;
    out->colorspace = AVCOL_SPC_BT709;
    out->color_range = AVCOL_RANGE_MPEG;
    checkFfmpeg(av_frame_get_buffer(out.get(), 0), "Cannot allocate a video frame");
    s.scale(frame, out->data, out->linesize);
    return out.release();
}

}  // namespace kestrova::platform
