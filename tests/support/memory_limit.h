#pragma once

// Running work in a child process whose address space may grow by at most a
// given number of bytes, to see how reading a large file behaves when memory
// runs short. The work's result is its exit code (0...255); a child that
// ends otherwise (std::terminate, a signal) gives kEndedAbnormally.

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

// This process's address space in bytes.
inline size_t addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

inline int runUnderMemoryLimit(size_t budget, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = rlim_t(addressSpace() + budget);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(255);
        _exit(work());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kEndedAbnormally;
    return WEXITSTATUS(status);
}

}  // namespace kestrova::testing
