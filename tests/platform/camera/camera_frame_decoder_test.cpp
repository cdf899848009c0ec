/*
 * Builds synthetic camera pictures, left half red and right half grey, as padded YUYV rows and as
 * an MJPEG encoded with libavcodec. It decodes them with CameraFrameDecoder into BGRA VideoFrames
 * and checks pixels in each half within a per-channel tolerance. It also checks that a short,
 * empty or corrupt buffer yields an invalid frame and that the MJPEG decoder keeps working
 * afterwards.
 */
#include "platform/camera/camera_frame_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace kestrova::platform;

namespace {

struct Yuv {
    uint8_t y, u, v;
};
struct Bgr {
    int b, g, r;
};

// BT.601 limited range: red, green, blue and mid grey.
constexpr Yuv kRed{81, 90, 240};
constexpr Yuv kGrey{126, 128, 128};

// BGRA uses 4 bytes per pixel with rows stride bytes apart; the first three bytes are blue, green
// and red, and byte 3 is alpha.
Bgr pixelAt(const VideoFrame& frame, int x, int y) {
    const uint8_t* p = frame.data() + size_t(y) * frame.stride() + size_t(x) * 4;
    return {p[0], p[1], p[2]};
}

void expectNear(Bgr actual, Bgr expected, int tolerance) {
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.r, expected.r, tolerance);
}

// A YUYV picture whose left half is red and right half grey, with padded rows.
std::vector<uint8_t> yuyvPicture(int width, int height, int bytesPerLine) {
    // Each 4-byte group holds two pixels that share one U and one V: Y0 U Y1 V. The padding after
    // width*2 bytes stays zero.
    std::vector<uint8_t> data(size_t(bytesPerLine) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 2) {
            const Yuv c = x < width / 2 ? kRed : kGrey;
            uint8_t* p = data.data() + size_t(y) * bytesPerLine + size_t(x) * 2;
            p[0] = c.y;
            p[1] = c.u;
            p[2] = c.y;
            p[3] = c.v;
        }
    }
    return data;
}

// A JPEG as a webcam sends it: libavcodec's MJPEG encoder on a 4:2:2 picture.
std::vector<uint8_t> mjpegPicture(int width, int height) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUVJ422P;
    context->time_base = {1, 30};
    // QSCALE with global_quality of FF_QP2LAMBDA*2 fixes the quantizer at 2 rather than leaving a
    // rate control to choose it.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    EXPECT_GE(avcodec_open2(context, codec, nullptr), 0);
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUVJ422P;
    av_frame_get_buffer(frame, 0);
    // Full-range values for the same red and grey.
    for (int y = 0; y < height; ++y) {
        // Chroma planes in 4:2:2 are half width, so width/4 chroma samples cover the left half of
        // the picture.
        for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = x < width / 2 ? 76 : 128;
        for (int x = 0; x < width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = x < width / 4 ? 85 : 128;
            frame->data[2][y * frame->linesize[2] + x] = x < width / 4 ? 255 : 128;
        }
    }
    std::vector<uint8_t> bytes;
    AVPacket* packet = av_packet_alloc();
    // The bytes stay empty if encoding fails; the caller asserts they are not.
    if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0) {
        bytes.assign(packet->data, packet->data + packet->size);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return bytes;
}

}  // namespace

TEST(CameraFrameDecoder, YuyvRowsWithPaddingBecomeBgra) {
    // Each row holds 64*2 = 128 bytes of pixels plus 32 of padding, giving 160 bytes per line.
    const int width = 64, height = 48, bytesPerLine = 64 * 2 + 32;
    const auto picture = yuyvPicture(width, height, bytesPerLine);
    CameraFrameDecoder decoder(CameraPixelFormat::yuyv, width, height, bytesPerLine);
    const VideoFrame frame = decoder.decode(picture.data(), picture.size());
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.width(), width);
    EXPECT_EQ(frame.height(), height);
    EXPECT_EQ(frame.format(), PixelFormat::bgra);
    // x=5 is in the red half and x=58 in the grey half; red allows a wider tolerance than grey.
    expectNear(pixelAt(frame, 5, 20), {0, 0, 255}, 12);
    expectNear(pixelAt(frame, 58, 40), {128, 128, 128}, 6);
    EXPECT_EQ(frame.data()[3], 255);  // opaque

    // A buffer cut short by the driver gives no frame rather than a read past its end.
    EXPECT_FALSE(decoder.decode(picture.data(), picture.size() / 2).isValid());
}

TEST(CameraFrameDecoder, MjpegDecodesAndCorruptBuffersAreSkipped) {
    const int width = 64, height = 32;
    const auto jpeg = mjpegPicture(width, height);
    ASSERT_FALSE(jpeg.empty());
    CameraFrameDecoder decoder(CameraPixelFormat::mjpeg, width, height, 0);
    // Decoding twice checks that the decoder's state carries over between frames.
    for (int repeat = 0; repeat < 2; ++repeat) {  // the decoder keeps working frame after frame
        const VideoFrame frame = decoder.decode(jpeg.data(), jpeg.size());
        ASSERT_TRUE(frame.isValid());
        EXPECT_EQ(frame.width(), width);
        EXPECT_EQ(frame.height(), height);
        expectNear(pixelAt(frame, 4, 10), {0, 0, 255}, 16);
        expectNear(pixelAt(frame, 60, 20), {128, 128, 128}, 8);
    }
    std::vector<uint8_t> garbage(500);
    // A deterministic byte pattern (i*37+11) that is not a valid JPEG.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    EXPECT_FALSE(decoder.decode(garbage.data(), garbage.size()).isValid());
    EXPECT_FALSE(decoder.decode(jpeg.data(), 0).isValid());
    // A good frame after the corrupt and empty ones shows the decoder recovers.
    EXPECT_TRUE(decoder.decode(jpeg.data(), jpeg.size()).isValid());
}
