#include "platform/media/frame_scaler.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace kestrova::platform {
namespace {

// Left half red, right half blue, in either pixel format.
VideoFrame halvesFrame(PixelFormat format) {
    VideoFrame frame = VideoFrame::allocate(640, 360, format);
    for (int y = 0; y < frame.height(); ++y) {
        uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        for (int x = 0; x < frame.width(); ++x) {
            const bool left = x < frame.width() / 2;
            if (format == PixelFormat::bgra) {
                const uint8_t pixel[4] = {uint8_t(left ? 0 : 255), 0, uint8_t(left ? 255 : 0), 255};
                std::memcpy(row + 4 * x, pixel, 4);
            } else {
                row[x] = left ? 63 : 32;  // BT.709 limited-range luma of red and blue
            }
        }
    }
    if (format == PixelFormat::nv12) {
        for (int y = 0; y < frame.height() / 2; ++y) {
            uint8_t* row = frame.chromaData() + size_t(y) * size_t(frame.stride());
            for (int x = 0; x < frame.width() / 2; ++x) {
                const bool left = x < frame.width() / 4;
                row[2 * x] = left ? 102 : 240;
                row[2 * x + 1] = left ? 240 : 118;
            }
        }
    }
    return frame;
}

TEST(FrameScaler, ScalesBothPixelFormatsToTheSizeAsked) {
    FrameScaler scaler;
    for (PixelFormat format : {PixelFormat::bgra, PixelFormat::nv12}) {
        SCOPED_TRACE(int(format));
        const QImage image = scaler.scaled(halvesFrame(format), QSize(160, 90));
        ASSERT_EQ(image.size(), QSize(160, 90));
        const QColor left(image.pixel(20, 45));
        const QColor right(image.pixel(140, 45));
        EXPECT_GT(left.red(), 230);
        EXPECT_LT(left.blue(), 25);
        EXPECT_GT(right.blue(), 230);
        EXPECT_LT(right.red(), 25);
    }
    EXPECT_TRUE(scaler.scaled(VideoFrame(), QSize(10, 10)).isNull());
    EXPECT_TRUE(scaler.scaled(halvesFrame(PixelFormat::bgra), QSize()).isNull());
}

VideoFrame noiseFrame(unsigned seed) {
    VideoFrame frame = VideoFrame::allocate(640, 360);
    std::mt19937 random(seed);
    for (int y = 0; y < frame.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
        for (int x = 0; x < frame.width(); ++x) row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return frame;
}

// `frame` with rows [first, end) from `other`, telling it changed `told`.
VideoFrame following(const VideoFrame& frame, const VideoFrame& other, int first, int end, uint64_t sequence,
                     PixelSpan told) {
    VideoFrame copy = VideoFrame::allocate(frame.width(), frame.height());
    std::memcpy(copy.data(), frame.data(), frame.byteCount());
    for (int y = first; y < end; ++y)
        std::memcpy(copy.data() + size_t(y) * size_t(copy.stride()), other.data() + size_t(y) * size_t(other.stride()),
                    size_t(frame.width()) * 4);
    copy.setChange(FrameChange{3, sequence, told, {0, frame.width()}});
    return copy;
}

// A large frame that follows the last one and tells what it changed is
// halved only there (odd rows included) and comes out as a whole scaling of
// it would; the rows it does not own up to keep the last picture.
TEST(FrameScaler, HalvesOnlyTheRowsAFollowingFrameChanged) {
    VideoFrame first = noiseFrame(1);
    first.setChange(FrameChange{3, 1, {0, 360}, {0, 640}});
    const VideoFrame other = noiseFrame(2);
    const QSize size(160, 90);
    FrameScaler scaler;
    const QImage firstPicture = scaler.scaled(first, size);

    const VideoFrame owned = following(first, other, 101, 141, 2, {101, 141});
    const QImage ownedPicture = FrameScaler().scaled(owned, size);
    EXPECT_EQ(scaler.scaled(owned, size), ownedPicture);
    EXPECT_NE(ownedPicture, firstPicture);

    // Rows 300-310 change unannounced: that part of the picture stays.
    const VideoFrame lying = following(owned, other, 300, 310, 3, {});
    EXPECT_EQ(scaler.scaled(lying, size), ownedPicture);
    EXPECT_NE(FrameScaler().scaled(lying, size), ownedPicture);
}

}  // namespace
}  // namespace kestrova::platform
