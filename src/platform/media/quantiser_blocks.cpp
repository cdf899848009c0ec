#include "platform/media/quantiser_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kestrova::platform {

namespace {

// Smaller blocks come and go through the C library as usual.
constexpr std::size_t kKeptFrom = std::size_t(1) << 20;
// A frame's large buffers, with room for one more.
constexpr std::size_t kMostKept = 8;

// Before each block: what it holds, padded so that the block keeps malloc's
// alignment.
struct alignas(16) Header {
    std::size_t capacity;
};

class KeptBlocks {
public:
    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks() {
        for (Header* block : blocks_) std::free(block);
    }

    // The smallest kept block holding `bytes`, no longer kept; null when none does.
    Header* take(std::size_t bytes) {
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if ((*it)->capacity >= bytes && (best == blocks_.end() || (*it)->capacity < (*best)->capacity)) best = it;
        }
        if (best == blocks_.end()) return nullptr;
        Header* block = *best;
        blocks_.erase(best);
        return block;
    }

    // Keeps `block`; when that is one too many, the smallest goes.
    void keep(Header* block) {
        blocks_.push_back(block);
        if (blocks_.size() <= kMostKept) return;
        const auto smallest = std::min_element(blocks_.begin(), blocks_.end(), [](const Header* a, const Header* b) {
            return a->capacity < b->capacity;
        });
        std::free(*smallest);
        blocks_.erase(smallest);
    }

private:
    std::vector<Header*> blocks_;
};

thread_local KeptBlocks kept;

}  // namespace

void* allocateQuantiserBlock(std::size_t bytes) {
    if (bytes >= kKeptFrom) {
        if (Header* block = kept.take(bytes)) return block + 1;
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
        kept.keep(block);
        return;
    }
    std::free(block);
}

}  // namespace kestrova::platform
