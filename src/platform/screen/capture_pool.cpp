/*
 * Owns a fixed set of shared-memory slots for capture frames, each with its stale box and a lease
 * flag. The stream marks drawn areas on every slot through noteDrawn. It then takes a slot with
 * freeSlot and wraps that slot's memory in a lease, whose deleter clears the flag.
 */
#include "platform/screen/capture_pool.h"

#include "platform/screen/capture_stream_error.h"

namespace kestrova::platform {

CapturePool::CapturePool(xcb_connection_t* connection, size_t bytes, int count, QSize size)
    : frame_(QPoint(0, 0), size) {
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<ShmBuffer> buffer = ShmBuffer::attach(connection, bytes);
        // One refused attachment aborts the pool; buffers attached so far go with slots_ as the
        // constructor throws.
        if (!buffer) throw CaptureStreamException(CaptureStreamError::extensionMissing);
        // A new slot starts wholly stale.
        slots_.push_back({std::move(buffer), frame_});
    }
}

void CapturePool::noteDrawn(const QRect& drawn) {
    const QRect inside = drawn.intersected(frame_);
    for (Slot& slot : slots_) slot.stale = slot.stale.united(inside);
}

CapturePool::Slot* CapturePool::freeSlot() {
    for (Slot& slot : slots_) {
        // Acquire pairs with the release in the lease's deleter, so a consumer's reads finish
        // before the slot is grabbed into again.
        if (!slot.leased->load(std::memory_order_acquire)) return &slot;
    }
    return nullptr;
}

std::shared_ptr<void> CapturePool::lease(Slot& slot) {
    slot.leased->store(true, std::memory_order_relaxed);
    // A buffer's use count tells nothing of what its last holder did before
    // letting go; this release does.
    return {slot.buffer->memory, [buffer = slot.buffer, leased = slot.leased](void*) {
                // The captured buffer keeps the mapping alive until the last copy of the frame
                // goes, even after the pool is gone.
                leased->store(false, std::memory_order_release);
            }};
}

}  // namespace kestrova::platform
