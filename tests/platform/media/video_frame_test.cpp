#include "platform/media/frame.h"
#include "platform/media/media_error.h"

#include <gtest/gtest.h>

#include <climits>

namespace kestrova::platform {
namespace {

TEST(VideoFrame, AllocatesAlignedRowsAndRefusesSizesItCannotHold) {
    const VideoFrame frame = VideoFrame::allocate(33, 7);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.stride(), 192);
    EXPECT_EQ(frame.byteCount(), 192u * 7);
    const VideoFrame nv12 = VideoFrame::allocate(64, 4, PixelFormat::nv12);
    EXPECT_EQ(nv12.chromaData(), nv12.data() + 64 * 4);

    EXPECT_FALSE(VideoFrame::allocate(0, 10).isValid());
    EXPECT_FALSE(VideoFrame::allocate(10, -1).isValid());
    // Rows wider than an int can count (32-bit arithmetic would wrap to a
    // small buffer), and 4 TiB of pixels: errors, not crashes.
    EXPECT_THROW(VideoFrame::allocate(INT_MAX / 2, 2), MediaError);
    EXPECT_THROW(VideoFrame::allocate(1 << 20, 1 << 20), MediaError);
}

}  // namespace
}  // namespace kestrova::platform
