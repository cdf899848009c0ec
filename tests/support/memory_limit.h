#pragma once

// Running work in a child process whose data may grow by at most a given
// number of bytes, to see how reading a large file behaves when memory runs
// short. The data limit (RLIMIT_DATA) also counts a heap growing within the
// space another thread's arena already reserved, which the address space
// limit does not. The work's result is its exit code (0...255); a child that
// ends otherwise (std::terminate, a signal) gives kEndedAbnormally.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace kestrova::testing {

inline constexpr int kEndedAbnormally = -1;

// This process's data (its heaps and private writable mappings) in bytes.
inline size_t dataSize() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

inline int runUnderMemoryLimit(size_t budget, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Heap this process freed earlier (other tests' data) goes back to
        // the system, so that it does not stand in for the budget.
        malloc_trim(0);
        const rlim_t limit = rlim_t(dataSize() + budget);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_DATA, &bound) != 0) _exit(255);
        _exit(work());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kEndedAbnormally;
    return WEXITSTATUS(status);
}

}  // namespace kestrova::testing
