// The structured-exception guard on i386 Windows: an exception-registration
// record on the FS:[0] chain, written in assembly because the compiler has no
// __try of its own.
//
// The record lives in CallGuarded's own stack frame:
//
//   offset 0   Next      the chain head found at entry (FS:[0])
//   offset 4   Handler   ZelvanGuardHandler
//   offset 8   Ebp       CallGuarded's frame pointer, to resume with
//   offset 12  Code      the exception code, once one was caught
//
// The saved EBX, ESI and EDI sit just above the record (pushed at entry), so
// resuming only needs ESP = the record's address and EBP; the epilogue pops
// the rest. The handler runs on the faulting stack, below the record. For an
// exception (not an unwind pass) it stores the code, calls RtlUnwind up to the
// record (the frames in between see their unwind and FS:[0] becomes the
// record), then moves ESP back to the record and jumps to the resume label,
// which unlinks the record and returns kGuardFaulted. RtlUnwind is not relied
// on to keep any register: the record's address is kept on the stack across
// the call.
#include "foundation/seh_guard.h"

#include <windows.h>

extern "C" int32_t ZelvanGuardedCall(GuardedFn fn, void* ctx, int32_t* result, uint32_t* code);
extern "C" EXCEPTION_DISPOSITION ZelvanGuardHandler(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
extern "C" uintptr_t ZelvanReadChain();

// cdecl: [ebp+8] fn, [ebp+12] ctx, [ebp+16] result, [ebp+20] code.
__asm__(
    ".intel_syntax noprefix\n"
    ".text\n"
    ".globl _ZelvanGuardedCall\n"
    "_ZelvanGuardedCall:\n"
    "    push ebp\n"
    "    mov ebp, esp\n"
    "    push ebx\n"
    "    push esi\n"
    "    push edi\n"
    "    sub esp, 16\n"                       // the registration record
    "    mov eax, fs:[0]\n"
    "    mov [esp], eax\n"                    // Next
    "    mov dword ptr [esp+4], offset _ZelvanGuardHandler\n"
    "    mov [esp+8], ebp\n"                  // Ebp
    "    mov dword ptr [esp+12], 0\n"         // Code
    "    mov fs:[0], esp\n"                   // linked
    "    sub esp, 8\n"                        // 16-byte alignment at the call
    "    push dword ptr [ebp+12]\n"
    "    call dword ptr [ebp+8]\n"
    "    lea esp, [ebp-28]\n"                 // back at the record, whatever fn did to ESP
    "    mov edx, [ebp+16]\n"
    "    test edx, edx\n"
    "    jz 1f\n"
    "    mov [edx], eax\n"
    "1:  mov eax, 1\n"                        // kGuardCompleted
    "    jmp 3f\n"
    ".globl _ZelvanGuardResume\n"
    "_ZelvanGuardResume:\n"                   // from the handler: ESP = record, EBP restored
    "    mov eax, -1\n"                       // kGuardFaulted
    "3:  mov edx, [esp]\n"
    "    mov fs:[0], edx\n"                   // unlinked: the chain as found
    "    mov edx, [ebp+20]\n"
    "    test edx, edx\n"
    "    jz 4f\n"
    "    mov ecx, [esp+12]\n"
    "    mov [edx], ecx\n"
    "4:  add esp, 16\n"
    "    pop edi\n"
    "    pop esi\n"
    "    pop ebx\n"
    "    pop ebp\n"
    "    ret\n"
    "\n"
    // EXCEPTION_DISPOSITION handler(record, frame, context, dispatcher), cdecl.
    ".globl _ZelvanGuardHandler\n"
    "_ZelvanGuardHandler:\n"
    "    mov eax, [esp+4]\n"                  // EXCEPTION_RECORD*
    "    test dword ptr [eax+4], 6\n"         // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND
    "    jnz 5f\n"
    "    mov ecx, [esp+8]\n"                  // our record
    "    mov edx, [eax]\n"
    "    mov [ecx+12], edx\n"                 // Code
    "    push ecx\n"                          // kept across RtlUnwind
    "    push 0\n"                            // ReturnValue
    "    push eax\n"                          // ExceptionRecord
    "    push 0\n"                            // TargetIp (unused on i386)
    "    push ecx\n"                          // TargetFrame
    "    call _RtlUnwind@16\n"
    "    pop ecx\n"
    "    mov esp, ecx\n"
    "    mov ebp, [ecx+8]\n"
    "    jmp _ZelvanGuardResume\n"
    "5:  mov eax, 1\n"                        // ExceptionContinueSearch
    "    ret\n"
    "\n"
    ".globl _ZelvanReadChain\n"
    "_ZelvanReadChain:\n"
    "    mov eax, fs:[0]\n"
    "    ret\n"
    ".att_syntax prefix\n");

// Contract: see seh_guard.h. Returns kGuardCompleted or kGuardFaulted.
int32_t CallGuarded(GuardedFn fn, void* ctx, int32_t* result, uint32_t* exceptionCode) {
    uint32_t code = 0;
    int32_t rc = ZelvanGuardedCall(fn, ctx, result, &code);
    if (exceptionCode) *exceptionCode = rc == kGuardFaulted ? code : 0;
    return rc;
}

uintptr_t CurrentExceptionChain() { return ZelvanReadChain(); }
