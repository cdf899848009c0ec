#pragma once

#include "platform/media/frame.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrova {

// Hands captured frames from capture threads to the main thread for the live
// preview, keeping only the newest: a frame posted while the previous one has
// not been taken yet replaces it, and at most one delivery is queued on the
// main thread at any time. So however long the main thread is busy, the
// mailbox holds one frame, not a backlog.
class LatestFrameMailbox {
public:
    // `deliver` runs on the main thread with the newest frame.
    explicit LatestFrameMailbox(std::function<void(const platform::VideoFrame&)> deliver);
    ~LatestFrameMailbox();
    LatestFrameMailbox(const LatestFrameMailbox&) = delete;
    LatestFrameMailbox& operator=(const LatestFrameMailbox&) = delete;

    // Any thread.
    void post(const platform::VideoFrame& frame);
    // Whether a frame waits for the main thread.
    bool hasPendingFrame() const;

private:
    struct Slot {
        std::mutex mutex;
        std::optional<platform::VideoFrame> frame;
        bool deliveryQueued = false;
        std::function<void(const platform::VideoFrame&)> deliver;  // main thread; cleared by the owner's destructor
    };
    static void deliverPending(const std::shared_ptr<Slot>& slot);

    std::shared_ptr<Slot> slot_;
};

}  // namespace kestrova
