/*
 * Tests an allocator that keeps freed blocks and hands them out again to later requests, on any
 * thread. A request takes the smallest kept block that is no more than twice its size; otherwise a
 * new block is allocated. Blocks are 16-byte aligned, and releaseQuantiserBlocks drops everything
 * kept. Each test starts and ends with a release, so nothing carries over between tests.
 */
#include "platform/media/quantiser_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace kestrova::platform {
namespace {

// One MiB.
constexpr std::size_t kMB = std::size_t(1) << 20;

// Checks that the address is a multiple of 16.
bool aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 16 == 0; }

class QuantiserBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { releaseQuantiserBlocks(); }
    void TearDown() override { releaseQuantiserBlocks(); }
};

TEST_F(QuantiserBlocksTest, ALargeBlockFreedOnOneThreadServesTheNextRequestThatFitsIt) {
    void* frame = nullptr;
    std::thread([&] {
        frame = allocateQuantiserBlock(40 * kMB);
        ASSERT_NE(frame, nullptr);
        std::memset(frame, 1, 40 * kMB);
        freeQuantiserBlock(frame);
    }).join();
    EXPECT_TRUE(aligned(frame));

    void* next = allocateQuantiserBlock(36 * kMB);
    // 36 MB fits in the kept 40 MB block, and 40 is no more than 2 x 36 = 72.
    ASSERT_EQ(next, frame) << "a smaller frame's buffer reuses the kept block";
    // The last byte still holds 1 from the first thread, so the block was reused without being
    // cleared.
    EXPECT_EQ(static_cast<const uint8_t*>(next)[40 * kMB - 1], 1) << "kept, not handed back and zeroed";
    void* larger = allocateQuantiserBlock(48 * kMB);
    EXPECT_NE(larger, frame);
    EXPECT_TRUE(aligned(larger));
    freeQuantiserBlock(next);
    freeQuantiserBlock(larger);

    void* small = allocateQuantiserBlock(1000);
    EXPECT_TRUE(aligned(small));
    freeQuantiserBlock(small);
    // Freeing nullptr is accepted.
    freeQuantiserBlock(nullptr);
}

TEST_F(QuantiserBlocksTest, TheSmallestKeptBlockUpToTwiceTheRequestIsTaken) {
    std::vector<void*> blocks;
    for (const std::size_t megabytes : {2, 6, 40}) {
        blocks.push_back(allocateQuantiserBlock(megabytes * kMB));
        std::memset(blocks.back(), int(megabytes), megabytes * kMB);
    }
    for (void* block : blocks) freeQuantiserBlock(block);

    void* fitting = allocateQuantiserBlock(5 * kMB);
    ASSERT_EQ(fitting, blocks[1]) << "6 MB is the smallest kept block holding 5";
    EXPECT_EQ(static_cast<const uint8_t*>(fitting)[0], 6);
    void* small = allocateQuantiserBlock(1 * kMB);
    ASSERT_EQ(small, blocks[0]);
    void* middling = allocateQuantiserBlock(10 * kMB);
    // 40 MB exceeds 2 x 10 = 20 MB, so the block is not used for this request.
    EXPECT_NE(middling, blocks[2]) << "a 40 MB block is kept for a request of its size";
    EXPECT_EQ(allocateQuantiserBlock(39 * kMB), blocks[2]);
    for (void* block : {fitting, small, middling, blocks[2]}) freeQuantiserBlock(block);

    releaseQuantiserBlocks();
    void* afterRelease = allocateQuantiserBlock(36 * kMB);
    // After the release a new allocation may or may not land at the same address, so the contents
    // are checked only if it does.
    if (afterRelease == blocks[2]) {
        EXPECT_EQ(static_cast<const uint8_t*>(afterRelease)[0], 0) << "released, not kept";
    }
    freeQuantiserBlock(afterRelease);
}

}  // namespace
}  // namespace kestrova::platform
