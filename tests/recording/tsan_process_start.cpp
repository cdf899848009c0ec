// ThreadSanitizer and QProcess. Qt starts a program with
// clone(CLONE_VM | CLONE_VFORK): the child borrows the parent's memory until
// it executes the program. The sanitizer's clone interceptor resets its
// bookkeeping for the child (threads, clocks, locks) in that shared memory,
// that is in the parent's, and every test after the first started program
// then reports races on accesses that locks do order. In this build the
// child gets its own copy of the memory instead, as with fork(), which the
// sanitizer handles; the child only sets up and executes the program, so
// nothing it does needs to reach the parent's memory.

#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) {
    va_list rest;
    va_start(rest, argument);
    auto* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    const int vforkLike = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkLike) == vforkLike && !(flags & CLONE_THREAD)) flags &= ~vforkLike;
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}

#endif
