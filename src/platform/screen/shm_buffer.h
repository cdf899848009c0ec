#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrova::platform {

// One System V shared-memory segment attached to the X server: the server
// writes a grabbed image straight into it. The memory stays mapped while a
// frame that wraps it is alive, also after the stream has gone.
class ShmBuffer {
public:
    // Null when the segment cannot be made or the server refuses it.
    static std::shared_ptr<ShmBuffer> attach(xcb_connection_t* connection, size_t bytes);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    uint8_t* memory = nullptr;
    size_t bytes = 0;
    xcb_shm_seg_t segment = 0;

private:
    ShmBuffer() = default;
};

}  // namespace kestrova::platform
