#include "platform/media/video_frame_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace kestrova::platform {
namespace {

std::set<const uint8_t*> memoryOf(const std::vector<VideoFrame>& frames) {
    std::set<const uint8_t*> memory;
    for (const VideoFrame& frame : frames) memory.insert(frame.data());
    return memory;
}

// A held frame is never handed out again; frames let go are, whichever
// holder let them go last; past the capacity frames are made alone and not
// kept.
TEST(VideoFramePool, HandsOutAgainOnlyTheBuffersItKeepsOnceLetGo) {
    VideoFramePool pool(64, 8, PixelFormat::yuv420p, 2);
    std::vector<VideoFrame> held{pool.take(), pool.take()};
    const std::set<const uint8_t*> kept = memoryOf(held);
    ASSERT_EQ(kept.size(), 2u);
    VideoFrame beyond = pool.take();
    ASSERT_TRUE(beyond.isValid());
    EXPECT_FALSE(kept.count(beyond.data())) << "a held buffer was handed out";
    EXPECT_EQ(beyond.width(), 64);
    EXPECT_EQ(beyond.format(), PixelFormat::yuv420p);
    EXPECT_EQ(beyond.plane(1), held[0].plane(1) - held[0].data() + beyond.data()) << "the same plane layout";

    // A copy still holds its buffer after the first holder lets go; the
    // frame made beyond the capacity is not kept.
    const VideoFrame copy = held[0];
    const uint8_t* second = held[1].data();
    held.erase(held.begin());
    beyond = {};
    EXPECT_FALSE(kept.count(pool.take().data()));

    held.clear();
    EXPECT_EQ(pool.take().data(), second);
    const VideoFrame last = pool.take();
    EXPECT_NE(last.data(), copy.data());
}

// Converting threads share one pool: a frame's pixels stay what its holder
// wrote while other threads take, fill and let go of frames.
TEST(VideoFramePool, KeepsEachHoldersPixelsAcrossThreads) {
    constexpr int kWidth = 128;
    constexpr int kHeight = 16;
    VideoFramePool pool(kWidth, kHeight, PixelFormat::bgra, 3);
    std::vector<int> mismatches(6, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < int(mismatches.size()); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                std::vector<VideoFrame> frames{pool.take(), pool.take()};
                for (size_t i = 0; i < frames.size(); ++i) {
                    std::memset(frames[i].data(), t * 16 + int(i), frames[i].byteCount());
                }
                std::this_thread::yield();
                for (size_t i = 0; i < frames.size(); ++i) {
                    const uint8_t* pixels = frames[i].data();
                    const uint8_t value = uint8_t(t * 16 + int(i));
                    if (std::any_of(pixels, pixels + frames[i].byteCount(), [&](uint8_t p) { return p != value; }))
                        ++mismatches[size_t(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < mismatches.size(); ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(VideoFramePool, FramesOutliveThePool) {
    VideoFrame frame;
    {
        VideoFramePool pool(32, 4, PixelFormat::bgra, 1);
        frame = pool.take();
        std::memset(frame.data(), 7, frame.byteCount());
    }
    EXPECT_EQ(frame.data()[frame.byteCount() - 1], 7);
    frame = {};  // hands the buffer back to what is left of the pool: no crash, no leak under the sanitizers
    EXPECT_FALSE(VideoFramePool(0, 4, PixelFormat::bgra, 1).take().isValid());
}

}  // namespace
}  // namespace kestrova::platform
