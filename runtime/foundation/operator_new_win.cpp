// The runtime's own operator new and delete: fixed global memory, and the
// fatal out-of-memory path instead of an exception (allocation failure is
// never returned to a caller). Replacing them also keeps the C++ library's
// exception machinery, and the imports it brings, out of the executable.
#include <windows.h>

#include <cstddef>
#include <new>

#include "foundation/errors.h"

namespace {

void* Allocate(std::size_t n) {
    void* p = (void*)GlobalAlloc(GMEM_FIXED, n ? n : 1);
    if (!p) FatalOutOfMemory();
    return p;
}

void Release(void* p) {
    if (p) GlobalFree((HGLOBAL)p);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
