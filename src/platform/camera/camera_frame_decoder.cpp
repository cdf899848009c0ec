/*
 * Decodes one captured camera buffer into a BGRA VideoFrame. The constructor fixes the format and
 * size, and for MJPEG it opens a libavcodec decoder with a reusable packet and frame. decode()
 * routes each buffer to decodeYuyv or decodeMjpeg, and both end in convert. convert scales through
 * a cached swscale context, at the same size, into a newly allocated BGRA frame. Every failure
 * returns a default-constructed frame instead of throwing.
 */
#include "platform/camera/camera_frame_decoder.h"

#include "platform/media/ffmpeg_scale.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

namespace kestrova::platform {

struct CameraFrameDecoder::Impl {
    CameraPixelFormat format;
    int width;
    int height;
    int bytesPerLine;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> padded;

    // sws_getCachedContext keeps the same context while the source format and size stay the same,
    // so a steady stream builds it once; a change in the decoded picture makes a new one.
    VideoFrame convert(const uint8_t* const planes[], const int strides[], AVPixelFormat source, int w, int h) {
        scaler = sws_getCachedContext(scaler, w, h, source, w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr);
        if (!scaler) return {};
        VideoFrame frame;
        try {
            frame = VideoFrame::allocate(w, h, PixelFormat::bgra);
        } catch (const MediaError&) {
            return {};
        }
        uint8_t* destination[4] = {frame.data(), nullptr, nullptr, nullptr};
        const int destinationStride[4] = {frame.stride(), 0, 0, 0};
        // The height of the picture written, or a negative error code.
        if (ffmpeg::scale(scaler, planes, strides, h, destination, destinationStride) != h) return {};
        return frame;
    }

    VideoFrame decodeYuyv(const uint8_t* data, size_t size) {
        // A YUYV buffer must hold every row at its stride: 480 rows of 1280 bytes need at least
        // 614,400 bytes, otherwise no frame is produced.
        if (size < size_t(bytesPerLine) * size_t(height)) return {};
        const uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
        const int strides[4] = {bytesPerLine, 0, 0, 0};
        return convert(planes, strides, AV_PIX_FMT_YUYV422, width, height);
    }

    VideoFrame decodeMjpeg(const uint8_t* data, size_t size) {
        if (!codec || size == 0) return {};
        // The decoder reads past the end of its input; capture buffers have no padding.
        padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE);
        std::memcpy(padded.data(), data, size);
        std::memset(padded.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        // The packet only borrows padded; its data and size are cleared right after sending so it
        // refers to nothing between calls.
        packet->data = padded.data();
        packet->size = int(size);
        const int sent = avcodec_send_packet(codec, packet);
        packet->data = nullptr;
        packet->size = 0;
        if (sent < 0) return {};
        // One packet is expected to give one picture at once; if the decoder has none ready, this
        // buffer yields no frame.
        if (avcodec_receive_frame(codec, decoded) < 0) return {};
        VideoFrame frame = convert(decoded->data, decoded->linesize, AVPixelFormat(decoded->format),
                                   decoded->width, decoded->height);
        // Releases the picture's buffers so the same AVFrame can receive the next packet's output.
        av_frame_unref(decoded);
        return frame;
    }
};

CameraFrameDecoder::CameraFrameDecoder(CameraPixelFormat format, int width, int height, int bytesPerLine)
    : impl_(std::make_unique<Impl>()) {
    impl_->format = format;
    impl_->width = width;
    impl_->height = height;
    // YUYV packs two bytes per pixel, so when no stride is given a 640-pixel row is taken as 1280
    // bytes.
    impl_->bytesPerLine = bytesPerLine > 0 ? bytesPerLine : width * 2;
    if (format == CameraPixelFormat::mjpeg) {
        if (const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG)) {
            impl_->codec = avcodec_alloc_context3(decoder);
            // A decoder that fails to open is freed and codec set back to null, so every
            // decodeMjpeg call then returns an invalid frame.
            if (impl_->codec && avcodec_open2(impl_->codec, decoder, nullptr) < 0) {
                avcodec_free_context(&impl_->codec);
            }
        }
        impl_->packet = av_packet_alloc();
        impl_->decoded = av_frame_alloc();
    }
}

// These free functions accept null, which covers the YUYV case where packet, frame and codec were
// never allocated.
CameraFrameDecoder::~CameraFrameDecoder() {
    sws_freeContext(impl_->scaler);
    av_frame_free(&impl_->decoded);
    av_packet_free(&impl_->packet);
    avcodec_free_context(&impl_->codec);
}

VideoFrame CameraFrameDecoder::decode(const uint8_t* data, size_t size) {
    return impl_->format == CameraPixelFormat::mjpeg ? impl_->decodeMjpeg(data, size)
                                                     : impl_->decodeYuyv(data, size);
}

}  // namespace kestrova::platform
