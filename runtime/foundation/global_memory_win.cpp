// Windows side of the block allocator: the global heap, movable and zeroed.
#include "foundation/global_memory.h"

#include <windows.h>

static const UINT kBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;  // 0x42

MemHandle MemAlloc(uint32_t size) { return GlobalAlloc(kBlockFlags, size); }

MemHandle MemRealloc(MemHandle h, uint32_t size) {
    return GlobalReAlloc((HGLOBAL)h, size, kBlockFlags);
}

uint8_t* MemLock(MemHandle h) {
    if (!h || GlobalSize((HGLOBAL)h) == 0) return nullptr;
    return (uint8_t*)GlobalLock((HGLOBAL)h);
}

void MemUnlock(MemHandle h) {
    if (h && GlobalSize((HGLOBAL)h) != 0) GlobalUnlock((HGLOBAL)h);
}

void MemFree(MemHandle h) {
    if (h) GlobalFree((HGLOBAL)h);
}
