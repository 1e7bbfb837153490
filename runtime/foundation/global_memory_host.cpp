// Host side of the block allocator: malloc with a size prefix, so that a
// reallocation knows how many new bytes to zero.
#include "foundation/global_memory.h"

#include <cstdlib>
#include <cstring>

namespace {
struct Block {
    uint32_t size;
    uint32_t pad;  // keeps the payload 8-byte aligned
};
}  // namespace

MemHandle MemAlloc(uint32_t size) {
    Block* b = (Block*)std::calloc(1, sizeof(Block) + size);
    if (!b) return nullptr;
    b->size = size;
    return b;
}

MemHandle MemRealloc(MemHandle h, uint32_t size) {
    if (!h) return MemAlloc(size);
    Block* old = (Block*)h;
    uint32_t oldSize = old->size;
    Block* b = (Block*)std::realloc(old, sizeof(Block) + size);
    if (!b) return nullptr;
    if (size > oldSize) std::memset((uint8_t*)(b + 1) + oldSize, 0, size - oldSize);
    b->size = size;
    return b;
}

uint8_t* MemLock(MemHandle h) {
    if (!h || ((Block*)h)->size == 0) return nullptr;
    return (uint8_t*)((Block*)h + 1);
}

void MemUnlock(MemHandle) {}

void MemFree(MemHandle h) { std::free(h); }
