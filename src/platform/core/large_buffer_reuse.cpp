#include "platform/core/large_buffer_reuse.h"

#include <malloc.h>

#include <mutex>

namespace kestrova::platform {

namespace {

std::mutex mutex;
int holders = 0;

// Outside the reuse: blocks up to the C library's own largest automatic
// threshold come from its heaps, and a heap's free end above 128 KB goes back
// to the system at the next free. (A thread's heap gives its free end back
// only on a free, never on a trim, so a high value here would keep the memory
// of every export thread for good.)
constexpr int kMmapThresholdOutside = 32 << 20;
constexpr int kTrimThresholdOutside = 128 << 10;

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
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdOutside);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdOutside);
    malloc_trim(0);
}

FreedMemoryReturn::~FreedMemoryReturn() { malloc_trim(0); }

}  // namespace kestrova::platform
