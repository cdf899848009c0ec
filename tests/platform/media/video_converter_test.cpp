#include "platform/media/video_converter.h"

#include "platform/media/media_error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrova::platform {
namespace {

VideoFrame solidBgra(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    VideoFrame frame = VideoFrame::allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = frame.data() + size_t(y) * size_t(frame.stride()) + size_t(x) * 4;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red, pixel[3] = 255;
        }
    return frame;
}

// A limited-range NV12 frame of one grey level.
VideoFrame greyNv12(int width, int height, uint8_t luma) {
    VideoFrame frame = VideoFrame::allocate(width, height, PixelFormat::nv12);
    for (int y = 0; y < height; ++y) std::memset(frame.data() + size_t(y) * size_t(frame.stride()), luma, size_t(width));
    for (int y = 0; y < height / 2; ++y)
        std::memset(frame.chromaData() + size_t(y) * size_t(frame.stride()), 128, size_t(width));
    return frame;
}

TEST(VideoConverter, GivesBgraFramesOfItsSizeWithTheSourceTime) {
    VideoConverter converter(32, 18);
    VideoFrame wide = solidBgra(640, 360, 200, 100, 50);
    wide.setTime(12.5);
    const VideoFrame scaled = converter.convert(wide);
    ASSERT_EQ(scaled.format(), PixelFormat::bgra);
    ASSERT_EQ(scaled.width(), 32);
    ASSERT_EQ(scaled.height(), 18);
    EXPECT_EQ(scaled.time(), 12.5);
    const uint8_t* center = scaled.data() + 9 * size_t(scaled.stride()) + 16 * 4;
    EXPECT_NEAR(center[0], 200, 2);
    EXPECT_NEAR(center[1], 100, 2);
    EXPECT_NEAR(center[2], 50, 2);

    // A camera's limited-range white becomes full white; the scaler follows the new format.
    const VideoFrame white = converter.convert(greyNv12(64, 36, 235));
    const uint8_t* pixel = white.data() + 9 * size_t(white.stride()) + 16 * 4;
    EXPECT_GE(pixel[0], 250);
    EXPECT_GE(pixel[1], 250);
    EXPECT_GE(pixel[2], 250);

    EXPECT_THROW(converter.convert(VideoFrame()), MediaError);
}

}  // namespace
}  // namespace kestrova::platform
