#include "platform/core/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestrova::platform {

void lowerCurrentThreadPriority(int nice) {
    // On Linux the nice value belongs to each thread, and new threads take
    // their creator's.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, thread) < nice) setpriority(PRIO_PROCESS, thread, nice);
}

}  // namespace kestrova::platform
