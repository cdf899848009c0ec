#include "platform/media/quantiser_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace kestrova::platform {
namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

bool aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 16 == 0; }

// Each case runs on a thread of its own, whose kept blocks start empty and go with it.
template <typename Case>
void onFreshThread(Case run) {
    std::thread(run).join();
}

TEST(QuantiserBlocksTest, AFreedLargeBlockServesTheThreadsNextRequestThatFitsIt) {
    onFreshThread([] {
        void* frame = allocateQuantiserBlock(40 * kMB);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(aligned(frame));
        std::memset(frame, 1, 40 * kMB);
        freeQuantiserBlock(frame);

        void* next = allocateQuantiserBlock(36 * kMB);
        ASSERT_EQ(next, frame) << "a smaller frame's buffer reuses the kept block";
        EXPECT_EQ(static_cast<const uint8_t*>(next)[40 * kMB - 1], 1) << "kept, not handed back and zeroed";
        void* larger = allocateQuantiserBlock(48 * kMB);
        EXPECT_NE(larger, frame);
        EXPECT_TRUE(aligned(larger));
        freeQuantiserBlock(next);
        freeQuantiserBlock(larger);

        void* small = allocateQuantiserBlock(1000);
        EXPECT_TRUE(aligned(small));
        freeQuantiserBlock(small);
        freeQuantiserBlock(nullptr);
    });
}

TEST(QuantiserBlocksTest, TheSmallestBlockThatFitsIsTakenAndOnlyTheEightLargestAreKept) {
    onFreshThread([] {
        std::vector<void*> blocks;
        for (std::size_t megabytes = 1; megabytes <= 9; ++megabytes) {
            blocks.push_back(allocateQuantiserBlock(megabytes * kMB));
            std::memset(blocks.back(), int(megabytes), megabytes * kMB);
        }
        for (void* block : blocks) freeQuantiserBlock(block);

        // The 1 MB block went when the ninth was kept; the 2 MB one fits best.
        void* taken = allocateQuantiserBlock(1 * kMB);
        ASSERT_EQ(taken, blocks[1]);
        EXPECT_EQ(static_cast<const uint8_t*>(taken)[0], 2);
        void* fitting = allocateQuantiserBlock(5 * kMB + 1);
        ASSERT_EQ(fitting, blocks[5]) << "6 MB is the smallest kept block holding it";
        EXPECT_EQ(static_cast<const uint8_t*>(fitting)[0], 6);
        freeQuantiserBlock(taken);
        freeQuantiserBlock(fitting);
    });
}

}  // namespace
}  // namespace kestrova::platform
