#pragma once

namespace kestrova::platform {

// Background work that must leave the processor to the event loop: the
// calling thread, and the threads it starts from now on, run at a lower
// priority (nice 10, or `nice` from 1 to 19: the higher, the more it
// yields). It cannot be raised again; call it only on threads that do such
// work for good (a private pool's). Best effort: a refusal changes nothing.
void lowerCurrentThreadPriority(int nice = 10);

}  // namespace kestrova::platform
