#include "platform/core/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

constexpr int kBackgroundNice = 10;

}  // namespace

void lowerCurrentThreadPriority() {
    // On Linux the nice value belongs to each thread, and new threads take
    // their creator's.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, thread) < kBackgroundNice) setpriority(PRIO_PROCESS, thread, kBackgroundNice);
}

}  // namespace kestrova::platform
