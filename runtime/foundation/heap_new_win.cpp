// The runtime's own operator new and delete, on the process heap.
//
// The library's operator new throws std::bad_alloc: linking it pulls in the
// exception runtime and, through it, the thread library, whose imports
// (GetTickCount64 among them) Windows XP does not have. Defined here, the
// library's versions are never linked. Running out of memory is fatal, as
// everywhere in the runtime; the nothrow forms return null as they must.
#include <windows.h>

#include <cstddef>
#include <new>

#include "foundation/errors.h"

static void* HeapBlock(std::size_t n) { return HeapAlloc(GetProcessHeap(), 0, n ? n : 1); }

static void* HeapBlockOrFatal(std::size_t n) {
    void* p = HeapBlock(n);
    if (!p) FatalOutOfMemory();
    return p;
}

static void HeapRelease(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

void* operator new(std::size_t n) { return HeapBlockOrFatal(n); }
void* operator new[](std::size_t n) { return HeapBlockOrFatal(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return HeapBlock(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return HeapBlock(n); }
void operator delete(void* p) noexcept { HeapRelease(p); }
void operator delete[](void* p) noexcept { HeapRelease(p); }
void operator delete(void* p, std::size_t) noexcept { HeapRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { HeapRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { HeapRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { HeapRelease(p); }
