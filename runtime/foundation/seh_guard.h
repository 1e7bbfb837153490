// A structured-exception guard of the runtime's own.
//
// CallGuarded runs fn(ctx) so that a processor exception inside it (access
// violation, illegal instruction, division by zero, any structured exception
// raised on this thread) ends the call instead of the process. It stands
// around the processor-identification instructions and around the calls into
// the package's plug-in DLL.
//
// On Windows (i386) the guard is an exception-registration record pushed on
// the thread's FS:[0] chain, which every 32-bit Windows from 95 on walks; its
// handler unwinds the frames between the fault and the guard (so their own
// handlers see the unwind) and resumes in CallGuarded with the registers and
// the stack it had. The chain is left exactly as it was found, after a normal
// return and after a fault. Guards nest: the innermost one catches.
//
// What the guard cannot give back: whatever fn had half-done when it faulted
// (allocations, locks, changed globals) stays as it was at the fault.
#pragma once

#include <cstdint>

typedef int32_t (*GuardedFn)(void* ctx);

enum : int32_t {
    kGuardCompleted = 1,  // fn returned; *result holds its answer
    kGuardFaulted = -1,   // a structured exception ended fn; *result untouched
};

// Runs fn(ctx) under the guard. `result` (may be null) receives fn's answer
// when it returns; `exceptionCode` (may be null) receives the exception code
// when one ended it (0 otherwise).
// Returns kGuardCompleted or kGuardFaulted. On the host build (no structured
// exceptions) fn simply runs and the result is always kGuardCompleted.
int32_t CallGuarded(GuardedFn fn, void* ctx, int32_t* result, uint32_t* exceptionCode = nullptr);

// The head of this thread's exception-registration chain (FS:[0]); tests use
// it to check that guards leave the chain as they found it. 0 on the host.
uintptr_t CurrentExceptionChain();
