/*
 * Passes the newest frame to the main thread. post stores the frame in a shared Slot and queues a
 * main-thread deliverPending only when none is queued yet. deliverPending takes the frame, clears
 * the queued flag and calls deliver outside the lock. Queued closures share the Slot, so it
 * outlives the mailbox. The destructor nulls deliver, which turns later posts and still-queued
 * deliveries into no-ops.
 */
#include "recording/latest_frame_mailbox.h"

#include "platform/core/dispatch.h"

namespace kestrova {

LatestFrameMailbox::LatestFrameMailbox(std::function<void(const platform::VideoFrame&)> deliver)
    : slot_(std::make_shared<Slot>()) {
    slot_->deliver = std::move(deliver);
}

LatestFrameMailbox::~LatestFrameMailbox() {
    std::lock_guard lock(slot_->mutex);
    slot_->deliver = nullptr;
    slot_->frame.reset();
}

void LatestFrameMailbox::post(const platform::VideoFrame& frame) {
    bool queueDelivery = false;
    {
        std::lock_guard lock(slot_->mutex);
        if (!slot_->deliver) return;
        slot_->frame = frame;
        queueDelivery = !slot_->deliveryQueued;
        // Once a delivery is queued, further posts only overwrite the frame until the main thread
        // takes it.
        slot_->deliveryQueued = true;
    }
    if (queueDelivery) {
        platform::runOnMain([slot = slot_] { deliverPending(slot); });
    }
}

bool LatestFrameMailbox::hasPendingFrame() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->frame.has_value();
}

void LatestFrameMailbox::deliverPending(const std::shared_ptr<Slot>& slot) {
    std::optional<platform::VideoFrame> frame;
    std::function<void(const platform::VideoFrame&)> deliver;
    {
        std::lock_guard lock(slot->mutex);
        frame.swap(slot->frame);
        // The flag is cleared under the same lock as the swap, so any post after this point queues
        // a fresh delivery for its own frame.
        slot->deliveryQueued = false;
        deliver = slot->deliver;
    }
    // deliver is copied and called outside the lock, so a callback that posts again does not
    // deadlock on the slot's mutex.
    if (frame && deliver) deliver(*frame);
}

}  // namespace kestrova
