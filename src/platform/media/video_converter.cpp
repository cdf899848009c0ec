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
};

VideoConverter::VideoConverter(int width, int height, int avPixelFormat)
    : state_(new State{width, height, AVPixelFormat(avPixelFormat), nullptr}) {}

VideoConverter::~VideoConverter() = default;

AVFrame* VideoConverter::convert(const VideoFrame& frame) {
    State& s = *state_;
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0) {
        throw MediaError("Cannot convert an empty video frame");
    }
    if (!s.sws || frame.width() != s.sourceWidth || frame.height() != s.sourceHeight ||
        frame.format() != s.sourceFormat) {
        const AVPixelFormat source = frame.format() == PixelFormat::bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_NV12;
        const bool scaled = frame.width() != s.width || frame.height() != s.height;
        s.sws.reset(sws_getContext(frame.width(), frame.height(), source, s.width, s.height, s.format,
                                   scaled ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr));
        if (!s.sws) throw MediaError("Cannot create the video scaler");
        // Captured BGRA is full range; NV12 from cameras is limited range BT.709.
        const int sourceRange = frame.format() == PixelFormat::bgra ? 1 : 0;
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(s.sws.get(), bt709, sourceRange, bt709, 0, 0, 1 << 16, 1 << 16);
        s.sourceWidth = frame.width();
        s.sourceHeight = frame.height();
        s.sourceFormat = frame.format();
    }

    ffmpeg::Frame out(av_frame_alloc());
    if (!out) throw MediaError("Out of memory for a video frame");
    out->width = s.width;
    out->height = s.height;
    out->format = s.format;
    out->color_trc = AVCOL_TRC_BT709;
    out->colorspace = AVCOL_SPC_BT709;
    out->color_range = AVCOL_RANGE_MPEG;
    checkFfmpeg(av_frame_get_buffer(out.get(), 0), "Cannot allocate a video frame");

    const uint8_t* planes[2] = {frame.data(), frame.chromaData()};
    const int strides[2] = {frame.stride(), frame.stride()};
    sws_scale(s.sws.get(), planes, strides, 0, frame.height(), out->data, out->linesize);
    return out.release();
}

}  // namespace kestrova::platform
