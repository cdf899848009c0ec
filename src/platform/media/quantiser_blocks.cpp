#include "platform/media/quantiser_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::platform {

namespace {

// Smaller blocks come and go through the C library as usual.
constexpr std::size_t kKeptFrom = std::size_t(1) << 20;
// Enough for the largest buffers of the frames being quantised (one for
// each processor), few enough that no more pile up: measured, more kept took
// the peak memory up without making the GIF faster.
constexpr std::size_t kKeptPerProcessor = 2;

// Before each block: what it holds, padded so that the block keeps malloc's
// alignment.
struct alignas(16) Header {
    std::size_t capacity;
};

class KeptBlocks {
public:
    ~KeptBlocks() { release(); }

    // The smallest kept block holding `bytes` and at most twice as large, no
    // longer kept; null when none is.
    Header* take(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            const std::size_t capacity = (*it)->capacity;
            if (capacity >= bytes && capacity / 2 <= bytes &&
                (best == blocks_.end() || capacity < (*best)->capacity)) {
                best = it;
            }
        }
        if (best == blocks_.end()) return nullptr;
        Header* block = *best;
        blocks_.erase(best);
        return block;
    }

    // Keeps `block`; when that is one too many, the smallest goes.
    void keep(Header* block) {
        Header* dropped = nullptr;
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back(block);
            if (blocks_.size() > most_) {
                const auto smallest =
                    std::min_element(blocks_.begin(), blocks_.end(),
                                     [](const Header* a, const Header* b) { return a->capacity < b->capacity; });
                dropped = *smallest;
                blocks_.erase(smallest);
            }
        }
        std::free(dropped);
    }

    void release() {
        std::vector<Header*> released;
        {
            std::lock_guard lock(mutex_);
            released.swap(blocks_);
        }
        for (Header* block : released) std::free(block);
    }

private:
    const std::size_t most_ = kKeptPerProcessor * std::max(std::thread::hardware_concurrency(), 1u);
    std::mutex mutex_;
    std::vector<Header*> blocks_;
};

KeptBlocks& kept() {
    static KeptBlocks blocks;
    return blocks;
}

}  // namespace

void* allocateQuantiserBlock(std::size_t bytes) {
    if (bytes >= kKeptFrom) {
        if (Header* block = kept().take(bytes)) return block + 1;
    }
    auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (!block) return nullptr;
    block->capacity = bytes;
    return block + 1;
}

void freeQuantiserBlock(void* pointer) {
    if (!pointer) return;
    Header* block = static_cast<Header*>(pointer) - 1;
    if (block->capacity >= kKeptFrom) {
        kept().keep(block);
        return;
    }
    std::free(block);
}

void releaseQuantiserBlocks() { kept().release(); }

}  // namespace kestrova::platform
