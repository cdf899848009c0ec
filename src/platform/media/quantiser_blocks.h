#pragma once

#include <cstddef>

namespace kestrova::platform {

// Allocation hooks for the palette quantiser. Its buffers for one GIF frame
// (the pixels as floats, 16 bytes each, and maps of the picture's edges and
// noise) take tens of megabytes and are freed once the frame is quantised.
// From the C library, each thread's frame would land in a heap of its own
// that goes back to the system when freed and is faulted in again, zeroed,
// for the next frame. Instead each thread keeps the large blocks it freed
// last (a few, for good) for its next frame; they go when the thread ends.
// Blocks are 16-byte aligned, as malloc's are. Any thread.
void* allocateQuantiserBlock(std::size_t bytes);
void freeQuantiserBlock(void* block);

}  // namespace kestrova::platform
