#include "platform/screen/capture_pool.h"

#include "platform/screen/capture_stream_error.h"

namespace kestrova::platform {

CapturePool::CapturePool(xcb_connection_t* connection, size_t bytes, int count, int rows) : rows_(rows) {
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<ShmBuffer> buffer = ShmBuffer::attach(connection, bytes);
        if (!buffer) throw CaptureStreamException(CaptureStreamError::extensionMissing);
        slots_.push_back({std::move(buffer), PixelSpan{0, rows}});
    }
}

void CapturePool::noteDrawn(PixelSpan rows) {
    const PixelSpan drawn = rows.clamped(rows_);
    for (Slot& slot : slots_) slot.stale = slot.stale.united(drawn);
}

CapturePool::Slot* CapturePool::freeSlot() {
    for (Slot& slot : slots_) {
        if (slot.buffer.use_count() == 1) return &slot;
    }
    return nullptr;
}

}  // namespace kestrova::platform
