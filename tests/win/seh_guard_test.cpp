// The structured-exception guard against real processor faults under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/seh_guard.h"

// Gives the assembly below a plain C symbol with one argument to call; the guard's own name and
// default argument exist only for C++ callers.
extern "C" int32_t GuardedViaApi(GuardedFn fn) { return CallGuarded(fn, nullptr, nullptr); }
// Defined in the assembly block below. It pushes the caller's four registers before loading its
// own patterns and pops them at the end. The compares and jumps leave EAX alone, so on a full
// match the guard's result is still there to return.
extern "C" int32_t CheckRegistersAcrossFault();

// ClobberAndFault overwrites every callee-saved register (EBP too) and then
// writes to address 0. CheckRegistersAcrossFault loads known values into
// EBX, ESI, EDI and EBP, calls the guard on it and gives the guard's result
// when all four came back, else 12345.
__asm__(
    ".intel_syntax noprefix\n"
    ".text\n"
    "_ClobberAndFault:\n"
    "    mov ebx, 0xDEAD0001\n"
    "    mov esi, 0xDEAD0002\n"
    "    mov edi, 0xDEAD0003\n"
    "    mov ebp, 0xDEAD0004\n"
    "    mov dword ptr ds:[0], 1\n"
    "    ret\n"
    ".globl _CheckRegistersAcrossFault\n"
    "_CheckRegistersAcrossFault:\n"
    "    push ebp\n"
    "    push ebx\n"
    "    push esi\n"
    "    push edi\n"
    "    mov ebx, 0x11111111\n"
    "    mov esi, 0x22222222\n"
    "    mov edi, 0x33333333\n"
    "    mov ebp, 0x44444444\n"
    "    push offset _ClobberAndFault\n"
    "    call _GuardedViaApi\n"
    "    add esp, 4\n"
    "    cmp ebx, 0x11111111\n"
    "    jne 1f\n"
    "    cmp esi, 0x22222222\n"
    "    jne 1f\n"
    "    cmp edi, 0x33333333\n"
    "    jne 1f\n"
    "    cmp ebp, 0x44444444\n"
    "    je 2f\n"
    "1:  mov eax, 12345\n"
    "2:  pop edi\n"
    "    pop esi\n"
    "    pop ebx\n"
    "    pop ebp\n"
    "    ret\n"
    ".att_syntax prefix\n");

namespace {

// Volatile, so the compiler cannot work out the division in advance and has to emit one that
// faults at run time.
volatile int g_zero = 0;

// The volatile access forces a real store to address 0. The return value after it would show up in
// the result if the fault were skipped.
int32_t WriteNull(void*) {
    *static_cast<volatile int*>(nullptr) = 1;
    return 10;
}
int32_t IllegalInstruction(void*) {
    __asm__ volatile("ud2");
    return 11;
}
int32_t DivideByZero(void*) {
    volatile int a = 7;
    return a / g_zero;
}
// A software exception with a code of its own: flags 0 make it continuable, so a handler that
// resumed execution would lead to the return of 12.
int32_t RaiseCustom(void*) {
    RaiseException(0xE0001234u, 0, 0, nullptr);
    return 12;
}
int32_t ReturnCtx(void* ctx) { return *static_cast<int32_t*>(ctx); }

struct FaultCase {
    const char* name;
    GuardedFn fn;
    uint32_t code;
};

// These functions ignore their context, which is why the test can pass null for it.
const FaultCase kFaults[] = {
    {"null write", WriteNull, EXCEPTION_ACCESS_VIOLATION},
    {"illegal instruction", IllegalInstruction, EXCEPTION_ILLEGAL_INSTRUCTION},
    {"divide by zero", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO},
    {"raised exception", RaiseCustom, 0xE0001234u},
};

TEST(SehGuard, NormalReturnPassesResultAndKeepsChain) {
    uintptr_t before = CurrentExceptionChain();
    int32_t value = 4242, result = 0;
    // Starts at 99, so the 0 expected below proves that the guard writes the code on a normal
    // return too.
    uint32_t code = 99;
    EXPECT_EQ(CallGuarded(ReturnCtx, &value, &result, &code), kGuardCompleted);
    EXPECT_EQ(result, 4242);
    EXPECT_EQ(code, 0u);
    // An equal chain head shows that the guard has taken its own record off the thread's handler
    // list again.
    EXPECT_EQ(CurrentExceptionChain(), before);
}

TEST(SehGuard, EachFaultIsCaughtWithItsCode) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        uintptr_t before = CurrentExceptionChain();
        // A marker that none of the fault functions returns, so any write to the result would be
        // noticed.
        int32_t result = -777;
        uint32_t code = 0;
        EXPECT_EQ(CallGuarded(c.fn, nullptr, &result, &code), kGuardFaulted);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(result, -777) << "a faulted call leaves the result untouched";
        EXPECT_EQ(CurrentExceptionChain(), before);
    }
}

// Callee-saved registers and locals of the caller survive a fault: many
// values live across the call, so the compiler keeps some in EBX/ESI/EDI.
TEST(SehGuard, CallerStateSurvivesFault) {
    // Read through volatile, so x, y, z and w are not constants the compiler could recompute after
    // the call instead of keeping them.
    volatile uint32_t a = 0x11111111, b = 0x22222222, c = 0x33333333;
    uint32_t x = a, y = b, z = c, w = a ^ b ^ c;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(CallGuarded(WriteNull, nullptr, nullptr), kGuardFaulted);
        x += 1; y += 2; z += 3; w ^= x;
    }
    EXPECT_EQ(x, 0x11111111u + 50);
    EXPECT_EQ(y, 0x22222222u + 100);
    EXPECT_EQ(z, 0x33333333u + 150);
    uint32_t expectW = 0x11111111u ^ 0x22222222u ^ 0x33333333u;
    // Repeats the w steps without any guarded call. x is raised before it is mixed in, so the
    // first term is 0x11111112 and the last is 0x11111111 + 50.
    for (uint32_t i = 1; i <= 50; ++i) expectW ^= 0x11111111u + i;
    EXPECT_EQ(w, expectW);
}

TEST(SehGuard, CalleeSavedRegistersAndStackComeBack) {
    uintptr_t before = CurrentExceptionChain();
    // Coming back at all needs the right stack pointer as well, because the assembly pops four
    // registers and its return address after the guard returns.
    EXPECT_EQ(CheckRegistersAcrossFault(), kGuardFaulted);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

// A callee with the wrong convention (stdcall, pops its argument) returns
// with ESP off by four; the guard gets back to its record all the same.
extern "C" int32_t __stdcall PopsItsArgument(void* ctx) { return *static_cast<int32_t*>(ctx) + 1; }

TEST(SehGuard, CalleeThatPopsItsArgument) {
    uintptr_t before = CurrentExceptionChain();
    int32_t value = 41, result = 0;
    GuardedFn wrong = reinterpret_cast<GuardedFn>(reinterpret_cast<void*>(PopsItsArgument));
    // Three calls in a row, so a shift of four bytes that was left standing would add up to
    // twelve.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CallGuarded(wrong, &value, &result), kGuardCompleted);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

// Carries orders into Outer and findings back out. The inner function has no default and must be
// set first; the findings live in the test's frame, so they remain readable after Outer has
// faulted.
struct NestedCtx {
    GuardedFn inner;
    int32_t innerRc = 0;
    uint32_t innerCode = 0;
    uintptr_t chainBeforeInner = 0, chainAfterInner = 0;
    bool faultAfterInner = false;
};

int32_t Outer(void* p) {
    NestedCtx* n = static_cast<NestedCtx*>(p);
    n->chainBeforeInner = CurrentExceptionChain();
    int32_t r = 0;
    // Goes through locals and the context only, so the outer guard's result and code stay separate
    // from the inner ones.
    n->innerRc = CallGuarded(n->inner, nullptr, &r, &n->innerCode);
    n->chainAfterInner = CurrentExceptionChain();
    // By now the inner guard has returned, so this fault has to reach the outer one, and the 5
    // below is not returned.
    if (n->faultAfterInner) WriteNull(nullptr);
    return 5;
}

TEST(SehGuard, NestedInnerFaultIsCaughtByInnerGuard) {
    uintptr_t before = CurrentExceptionChain();
    NestedCtx n;
    n.inner = IllegalInstruction;
    int32_t result = 0;
    uint32_t code = 1;
    EXPECT_EQ(CallGuarded(Outer, &n, &result, &code), kGuardCompleted);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(n.innerRc, kGuardFaulted);
    EXPECT_EQ(n.innerCode, (uint32_t)EXCEPTION_ILLEGAL_INSTRUCTION);
    EXPECT_NE(n.chainBeforeInner, before) << "the outer guard is linked while it runs";
    EXPECT_EQ(n.chainAfterInner, n.chainBeforeInner);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

TEST(SehGuard, NestedOuterFaultAfterInnerReturn) {
    uintptr_t before = CurrentExceptionChain();
    NestedCtx n;
    // A lambda without captures converts to the plain function pointer that the guard takes.
    n.inner = [](void*) -> int32_t { return 3; };
    n.faultAfterInner = true;
    uint32_t code = 0;
    EXPECT_EQ(CallGuarded(Outer, &n, nullptr, &code), kGuardFaulted);
    EXPECT_EQ(n.innerRc, kGuardCompleted);
    EXPECT_EQ(code, (uint32_t)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

// A frame between the fault and the guard gets its unwind call, and the
// chain it had linked is gone afterwards.
struct InnerFrame {
    // The order of the two fields is fixed by Windows: a handler record holds the link to the next
    // record first, then the handler.
    InnerFrame* next;
    void* handler;
};
// A global, because the handler is called by the system and is given no context of the test's own.
int g_unwindCalls = 0;
extern "C" EXCEPTION_DISPOSITION CountUnwind(EXCEPTION_RECORD* rec, void*, CONTEXT*, void*) {
    // The bits 2 and 4 mark an unwind call. The earlier search call has neither, so it passes
    // through here uncounted.
    if (rec->ExceptionFlags & 6) ++g_unwindCalls;
    return ExceptionContinueSearch;
}
int32_t FaultUnderOwnFrame(void*) {
    InnerFrame f;
    // FS:0 holds the head of the thread's handler chain. The old head is saved in the record
    // before the record becomes the new head, and the memory clobber below makes the compiler
    // store both fields first.
    __asm__ volatile("movl %%fs:0, %0" : "=r"(f.next));
    f.handler = reinterpret_cast<void*>(CountUnwind);
    InnerFrame* pf = &f;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(pf) : "memory");
    // The function does not unlink its record, since it never gets past this line; the guard's
    // unwind has to drop it.
    WriteNull(nullptr);
    return 0;
}

TEST(SehGuard, FramesBetweenFaultAndGuardSeeTheUnwind) {
    uintptr_t before = CurrentExceptionChain();
    g_unwindCalls = 0;
    EXPECT_EQ(CallGuarded(FaultUnderOwnFrame, nullptr, nullptr), kGuardFaulted);
    EXPECT_EQ(g_unwindCalls, 1);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

// Deep nesting: each level's guard catches only its own level's fault.
int32_t Level(void* p) {
    // Level 0 faults, level 1 catches that and gives 1, and each level above adds one, so depth 8
    // yields 8. A wrong outcome puts -1000 into the sum, which the few additions above cannot
    // bring back to 8.
    int depth = *static_cast<int*>(p);
    if (depth == 0) return WriteNull(nullptr);
    int next = depth - 1;
    int32_t r = 0;
    int32_t rc = CallGuarded(Level, &next, &r);
    // Only the innermost guard sees the fault; every outer level returns.
    if (depth == 1) return rc == kGuardFaulted ? 1 : -1000;
    return rc == kGuardCompleted ? r + 1 : -1000;
}

TEST(SehGuard, DeepNesting) {
    uintptr_t before = CurrentExceptionChain();
    int depth = 8;
    int32_t r = 0;
    EXPECT_EQ(CallGuarded(Level, &depth, &r), kGuardCompleted);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(CurrentExceptionChain(), before);
}

}  // namespace
