#include "platform/screen/shm_buffer.h"

#include "platform/screen/xcb_handles.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace kestrova::platform {

namespace {

// Maps segment `id` into this process; (void*)-1 when it cannot.
void* attachSegment(int id, size_t bytes) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not see shmat: the memory it maps would carry the
    // access history of whatever the address held before (a thread's stack,
    // say), reported as races with threads long gone. A mapping it does see
    // takes the place first, starting a fresh history, and the segment
    // replaces it.
    void* place = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (place == MAP_FAILED) return reinterpret_cast<void*>(-1);
    void* memory = shmat(id, place, SHM_REMAP);
    if (memory == reinterpret_cast<void*>(-1)) munmap(place, bytes);
    return memory;
#else
    (void)bytes;
    return shmat(id, nullptr, 0);
#endif
}

}  // namespace

std::shared_ptr<ShmBuffer> ShmBuffer::attach(xcb_connection_t* connection, size_t bytes) {
    auto buffer = std::shared_ptr<ShmBuffer>(new ShmBuffer);
    buffer->bytes = bytes;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* memory = attachSegment(id, bytes);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    buffer->memory = static_cast<uint8_t*>(memory);
    buffer->segment = xcb_generate_id(connection);
    auto error = ownReply(xcb_request_check(connection, xcb_shm_attach_checked(connection, buffer->segment, uint32_t(id), 0)));
    // Both sides are attached (or the server refused): the segment goes
    // away by itself once the last of them detaches.
    shmctl(id, IPC_RMID, nullptr);
    if (error) return nullptr;
    return buffer;
}

ShmBuffer::~ShmBuffer() {
    if (memory) shmdt(memory);
}

}  // namespace kestrova::platform
