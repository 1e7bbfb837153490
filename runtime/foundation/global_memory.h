// Movable, zero-filled heap blocks: the one allocator behind ByteString,
// PtrArray and RecordArray.
//
// On Windows these are the global-memory functions with GMEM_MOVEABLE |
// GMEM_ZEROINIT (0x42). On the host (unit tests, the builder, fuzzers) the
// same contract is kept with malloc: a block of exactly the asked size, growth
// reads as zero, and the address stays valid until the next reallocation.
#pragma once

#include <cstdint>

typedef void* MemHandle;

// Allocates a zero-filled block of `size` bytes. Returns null on failure.
MemHandle MemAlloc(uint32_t size);
// Resizes a block; bytes added read as 0. Returns the (possibly new) handle,
// or null on failure, in which case the old block is untouched.
MemHandle MemRealloc(MemHandle h, uint32_t size);
// The block's address while locked; null for a block of size 0.
uint8_t* MemLock(MemHandle h);
void MemUnlock(MemHandle h);
void MemFree(MemHandle h);
