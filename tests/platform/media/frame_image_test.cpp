/*
 * Checks frameOfImage both ways: an RGB32 QImage becomes a BGRA frame over the image's own memory
 * and converts back unchanged, an image of another format is converted, and a null image gives an
 * invalid frame.
 */
#include "platform/media/frame_image.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>

namespace kestrova::platform {
namespace {

TEST(FrameOfImage, SharesBgraPicturesAndConvertsOthers) {
    QImage drawn(33, 7, QImage::Format_RGB32);
    drawn.fill(QColor(10, 20, 30));
    const VideoFrame shared = frameOfImage(drawn);
    ASSERT_TRUE(shared.isValid());
    EXPECT_EQ(shared.data(), drawn.constBits());  // no copy
    EXPECT_EQ(shared.format(), PixelFormat::bgra);
    EXPECT_EQ(shared.stride(), drawn.bytesPerLine());
    // This is the byte offset of pixel (32, 6), the last column of the last row, at 4 bytes per
    // pixel with rows a stride apart.
    const uint8_t* pixel = shared.data() + 6 * shared.stride() + 4 * 32;
    EXPECT_EQ((std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<uint8_t, 4>{30, 20, 10, 255}));
    EXPECT_EQ(imageOfFrame(shared), drawn);

    QImage packed(5, 5, QImage::Format_RGB888);
    packed.fill(QColor(255, 0, 0));
    const VideoFrame converted = frameOfImage(packed);
    ASSERT_TRUE(converted.isValid());
    EXPECT_EQ(converted.data()[2], 255);  // red, the third byte of a B G R A pixel
    EXPECT_EQ(converted.data()[0], 0);

    EXPECT_FALSE(frameOfImage(QImage()).isValid());
}

}  // namespace
}  // namespace kestrova::platform
