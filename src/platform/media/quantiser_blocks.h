#pragma once

#include <cstddef>

namespace kestrova::platform {

// Allocation hooks for the palette quantiser. Its buffers for one GIF frame
// (the pixels as floats, 16 bytes each, and maps of the picture's edges and
// noise) take tens of megabytes and are freed once the frame is quantised.
// From the C library, each such buffer would land in a heap of its own on
// its thread, which goes back to the system when freed and is faulted in
// again, zeroed, for the next frame. Instead the large blocks freed are kept
// (two for each processor) for the next frames, on any thread, until
// releaseQuantiserBlocks(). Blocks are 16-byte aligned, as malloc's are.
// Any thread.
void* allocateQuantiserBlock(std::size_t bytes);
void freeQuantiserBlock(void* block);

// Hands the kept blocks back to the system (a GIF is written).
void releaseQuantiserBlocks();

}  // namespace kestrova::platform
