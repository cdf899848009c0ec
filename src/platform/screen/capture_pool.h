#pragma once

#include "platform/screen/shm_buffer.h"

#include <QRect>

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

namespace kestrova::platform {

// The shared-memory frames a screen capture grabs into, reused while no
// delivered frame holds them. A frame holds its slot through a lease; the
// last copy of it to go hands the memory back, so that whatever a consumer
// read of it happens before the next grab into it. Each one remembers the box
// around its pixels that no longer show the screen (drawn on since they were
// grabbed into it, or covered by a cursor drawn into it) and when it was last
// grabbed whole, so that the next grab into it fetches only what it lacks.
class CapturePool {
public:
    struct Slot {
        std::shared_ptr<ShmBuffer> buffer;
        QRect stale;  // frame pixels to grab before it shows the screen again
        double grabbedWholeAt = -std::numeric_limits<double>::infinity();
        // Set while a lease on the slot lives.
        std::shared_ptr<std::atomic<bool>> leased = std::make_shared<std::atomic<bool>>(false);
    };

    // Attaches `count` segments of `bytes` each for frames of `size`;
    // throws CaptureStreamException when the server refuses them.
    CapturePool(xcb_connection_t* connection, size_t bytes, int count, QSize size);

    // Frame pixels drawn on screen: no slot shows them any more.
    void noteDrawn(const QRect& drawn);
    // A slot that no frame holds; null when the receiver holds them all.
    // Slots stay where they are for the pool's life.
    Slot* freeSlot();
    // The owner of a frame wrapping `slot`'s memory: it keeps the memory
    // mapped (also after the pool has gone) and the slot taken until it and
    // all its copies are gone.
    static std::shared_ptr<void> lease(Slot& slot);

private:
    std::vector<Slot> slots_;
    QRect frame_;
};

}  // namespace kestrova::platform
