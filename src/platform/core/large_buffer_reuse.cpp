#include "platform/core/large_buffer_reuse.h"

#include <malloc.h>

#include <mutex>

namespace kestrova::platform {

namespace {

std::mutex mutex;
int holders = 0;

}  // namespace

LargeBufferReuse::LargeBufferReuse() {
    std::lock_guard lock(mutex);
    if (holders++ > 0) return;
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

LargeBufferReuse::~LargeBufferReuse() {
    std::lock_guard lock(mutex);
    if (--holders > 0) return;
    malloc_trim(0);
}

}  // namespace kestrova::platform
