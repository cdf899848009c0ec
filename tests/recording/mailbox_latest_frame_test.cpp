/*
 * Checks that LatestFrameMailbox keeps only the newest frame posted from another thread and frees
 * every frame it replaces. It also checks that the main thread's event loop delivers that frame
 * once through the callback, and that nothing is delivered after the mailbox is destroyed.
 */
#include "recording/latest_frame_mailbox.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestrova {
namespace {

TEST(MailboxLatestFrame, ABusyMainThreadHoldsOnlyTheNewestFrame) {
    std::vector<double> delivered;
    LatestFrameMailbox mailbox([&](const platform::VideoFrame& frame) { delivered.push_back(frame.time()); });

    // Frames whose pixels report when they are freed.
    std::vector<std::weak_ptr<void>> pixels;
    std::thread capture([&] {
        for (int i = 0; i < 500; ++i) {
            platform::VideoFrame frame = platform::VideoFrame::allocate(64, 64);
            // The shared int stands in for the pixel owner, so each weak_ptr in pixels expires
            // once the mailbox lets go of that frame.
            auto keepAlive = std::make_shared<int>(i);
            pixels.push_back(keepAlive);
            platform::VideoFrame tracked = platform::VideoFrame::wrap(64, 64, platform::PixelFormat::bgra,
                                                                      frame.data(), frame.stride(), keepAlive);
            tracked.setTime(i);
            mailbox.post(tracked);
        }
    });
    // Joining before any event-loop turn means all 500 posts land with no delivery in between.
    capture.join();

    // The main thread has not run yet: one frame waits, the other 499 are gone.
    EXPECT_TRUE(mailbox.hasPendingFrame());
    const auto alive = std::count_if(pixels.begin(), pixels.end(), [](const auto& p) { return !p.expired(); });
    EXPECT_EQ(alive, 1);

    // Delivery happens only when the event loop runs, so 499 is the single time that reaches the
    // callback.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, std::vector<double>{499});
    EXPECT_FALSE(mailbox.hasPendingFrame());

    // A post after a delivery is delivered in turn, so the mailbox is usable again once emptied.
    platform::VideoFrame next = platform::VideoFrame::allocate(8, 8);
    next.setTime(500);
    mailbox.post(next);
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, (std::vector<double>{499, 500}));
}

TEST(MailboxLatestFrame, NothingIsDeliveredAfterTheMailboxIsGone) {
    int deliveries = 0;
    {
        LatestFrameMailbox mailbox([&](const platform::VideoFrame&) { ++deliveries; });
        mailbox.post(platform::VideoFrame::allocate(8, 8));
    }
    // The post was made inside the scope, but destroying the mailbox before the loop runs must
    // drop the queued delivery.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(deliveries, 0);
}

}  // namespace
}  // namespace kestrova
