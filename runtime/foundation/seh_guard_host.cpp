// The host build has no structured exceptions: the guard just runs fn.
#include "foundation/seh_guard.h"

int32_t CallGuarded(GuardedFn fn, void* ctx, int32_t* result, uint32_t* exceptionCode) {
    int32_t r = fn(ctx);
    if (result) *result = r;
    if (exceptionCode) *exceptionCode = 0;
    return kGuardCompleted;
}

uintptr_t CurrentExceptionChain() { return 0; }
