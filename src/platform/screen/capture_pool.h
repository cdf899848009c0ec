#pragma once

#include "platform/media/frame.h"
#include "platform/screen/shm_buffer.h"

#include <limits>
#include <memory>
#include <vector>

namespace kestrova::platform {

// The shared-memory frames a screen capture grabs into, reused while no
// delivered frame holds them. Each one remembers which of its rows no longer
// show the screen (drawn on since they were grabbed into it, or covered by a
// cursor drawn into it) and when it was last grabbed whole, so that the next
// grab into it fetches only what it lacks.
class CapturePool {
public:
    struct Slot {
        std::shared_ptr<ShmBuffer> buffer;
        PixelSpan stale;  // rows to grab before it shows the screen again
        double grabbedWholeAt = -std::numeric_limits<double>::infinity();
    };

    // Attaches `count` segments of `bytes` each for frames of `rows` rows;
    // throws CaptureStreamException when the server refuses them.
    CapturePool(xcb_connection_t* connection, size_t bytes, int count, int rows);

    // Rows drawn on screen: no slot shows them any more.
    void noteDrawn(PixelSpan rows);
    // A slot that no frame holds; null when the receiver holds them all.
    // Slots stay where they are for the pool's life.
    Slot* freeSlot();

private:
    std::vector<Slot> slots_;
    int rows_;
};

}  // namespace kestrova::platform
