#include "platform/screen/shm_buffer.h"

#include "platform/screen/xcb_handles.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer does not see shmat: memory it maps may still carry the
// access history of whatever the address held before, which it would report
// as races with threads long gone. This resets that history.
extern "C" void AnnotateNewMemory(const char* file, int line, const volatile void* memory, size_t size);
#endif

namespace kestrova::platform {

std::shared_ptr<ShmBuffer> ShmBuffer::attach(xcb_connection_t* connection, size_t bytes) {
    auto buffer = std::shared_ptr<ShmBuffer>(new ShmBuffer);
    buffer->bytes = bytes;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
#if defined(__SANITIZE_THREAD__)
    AnnotateNewMemory(__FILE__, __LINE__, memory, bytes);
#endif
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
