// Processor identification and speed on the processor itself: CPUID and
// RDTSC under the structured-exception guard, the performance counter, the
// tick count and the thread priority.
#include <windows.h>

#include <cstring>

#include "foundation/seh_guard.h"
#include "sysinfo/cpu_info.h"

namespace {

struct CpuidRegs {
    uint32_t function;
    uint32_t a, b, c, d;
};

int32_t GuardedCpuid(void* p) {
    CpuidRegs* r = static_cast<CpuidRegs*>(p);
    uint32_t a, b, c, d;
    __asm__ volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(r->function), "b"(0), "c"(0), "d"(0));
    r->a = a;
    r->b = b;
    r->c = c;
    r->d = d;
    return 1;
}

// CPUID `function` under the guard; false when it faulted (registers 0).
bool Cpuid(uint32_t function, CpuidRegs* r) {
    *r = CpuidRegs{function, 0, 0, 0, 0};
    if (CallGuarded(GuardedCpuid, r, nullptr) == kGuardCompleted) return true;
    *r = CpuidRegs{function, 0, 0, 0, 0};
    return false;
}

// True when bit 21 of EFLAGS (ID) can be changed: the processor knows CPUID.
bool IdFlagToggles() {
    uint32_t before, after;
    __asm__ volatile(
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "pushl %0\n\t"
        "popfl"
        : "=&r"(before), "=&r"(after)
        :
        : "cc");
    return ((before ^ after) & 0x200000u) != 0;
}

inline uint32_t ReadTscLow() {
    uint32_t lo, hi;
    __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
    return lo;
}

int32_t GuardedTsc(void* p) {
    *static_cast<uint32_t*>(p) = ReadTscLow();
    return 1;
}

inline uint32_t CounterLow() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.LowPart;
}

// The counter frequency's low 32 bits; 0 when there is no counter.
uint32_t CounterFrequencyLow() {
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f)) return 0;
    return f.LowPart;
}

// Raises the thread to time-critical priority for one timed interval and
// gives the remembered priority back (unless reading it failed).
struct PriorityBoost {
    HANDLE thread = GetCurrentThread();
    int saved = GetThreadPriority(GetCurrentThread());
    void Raise() {
        if (saved != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    }
    void Restore() {
        if (saved != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(thread, saved);
    }
};

// 4000 BSF on 0x80000000, unrolled so that the loop costs nothing.
void Bsf4000() {
    uint32_t v = 0x80000000u, out;
    __asm__ volatile(".rept 4000\n\tbsfl %1, %0\n\t.endr" : "=&r"(out) : "r"(v) : "cc");
}

CpuSpeedResult LoopMethod(uint32_t assumedCycles) {
    uint32_t f = CounterFrequencyLow();
    if (f == 0) return CpuSpeedResult();
    uint32_t smallest = 0xFFFFFFFFu;
    for (int i = 0; i < 10; ++i) {
        uint32_t a = CounterLow();
        Bsf4000();
        uint32_t d = CounterLow() - a;
        if (d < smallest) smallest = d;
    }
    return LoopResult(assumedCycles, smallest, f);
}

CpuSpeedResult TimestampMethod() {
    uint32_t f = CounterFrequencyLow();
    if (f == 0) return CpuSpeedResult();
    uint32_t totalCycles = 0, totalUs = 0;
    uint32_t prev1 = 0, prev2 = 0;  // speeds of the last two passes
    for (int pass = 1;; ++pass) {
        uint32_t start = CounterLow();
        PriorityBoost boost;
        boost.Raise();
        uint32_t now, stamp1, stamp2;
        do {
            now = CounterLow();
            stamp1 = ReadTscLow();
        } while (now - start < 50);
        start = now;
        do {
            now = CounterLow();
            stamp2 = ReadTscLow();
        } while (now - start < 1000);
        boost.Restore();
        uint32_t us = CounterMicroseconds(start, now, f);
        uint32_t cycles = stamp2 - stamp1;
        totalCycles += cycles;
        totalUs += us;
        uint32_t s = RoundedSpeed(cycles, us);
        if (pass >= 3 && (pass >= 20 || PassSpeedsSettled(s, prev1, prev2))) break;
        prev2 = prev1;
        prev1 = s;
    }
    return TimestampResult(totalCycles, totalUs);
}

// Waits for the tick count to change and gives the new value.
DWORD NextTick() {
    DWORD t = GetTickCount(), n;
    while ((n = GetTickCount()) == t) {
    }
    return n;
}

// One sample of the estimate; 0 when the time-stamp counter faults.
uint32_t EstimateOnce() {
    PriorityBoost boost;
    boost.Raise();
    uint32_t t0 = NextTick(), c0 = 0;
    if (CallGuarded(GuardedTsc, &c0, nullptr) != kGuardCompleted) {
        boost.Restore();
        return 0;
    }
    boost.Restore();
    Sleep(60);
    boost.Raise();
    uint32_t t1 = NextTick(), c1 = 0;
    int32_t rc = CallGuarded(GuardedTsc, &c1, nullptr);
    boost.Restore();
    if (rc != kGuardCompleted) return 0;
    return EstimateSample(c0, c1, t0, t1);
}

}  // namespace

bool HasCpuid() {
    if (!IdFlagToggles()) return false;
    CpuidRegs r;
    return Cpuid(0, &r);
}

// Contract: see cpu_info.h. 0 without CPUID.
uint32_t ReadCpuVendor() {
    CpuidRegs r;
    if (!Cpuid(0, &r)) return kCpuVendorNone;
    char text[12];
    std::memcpy(text, &r.b, 4);
    std::memcpy(text + 4, &r.d, 4);
    std::memcpy(text + 8, &r.c, 4);
    return CpuVendorFromString(text);
}

// Contract: see cpu_info.h. Returns 1, -1 (an output missing) or -2 (no CPUID).
int32_t IdentifyCpu(uint32_t* vendor, uint32_t* type, uint32_t* features, uint32_t* extFeatures) {
    if (!vendor || !type || !features || !extFeatures) return -1;
    if (!HasCpuid()) return -2;
    *vendor = ReadCpuVendor();
    CpuidRegs r1;
    Cpuid(1, &r1);
    *features = r1.d;
    *extFeatures = 0;
    uint32_t f2 = 0;
    if (CpuTypeNeedsFunction2(*vendor, r1.a)) {
        CpuidRegs r2;
        Cpuid(2, &r2);  // a fault leaves EDX 0
        f2 = r2.d;
    }
    *type = CpuTypeCode(*vendor, r1.a, f2);
    return 1;
}

CpuSpeedResult MeasureCpuSpeed(uint32_t type, uint32_t features) {
    if (features & kCpuFeatureTsc) return TimestampMethod();
    return LoopMethod(LoopAssumedCycles(type));
}

uint32_t EstimateCpuSpeed() {
    uint32_t samples[8];
    for (uint32_t& s : samples) s = EstimateOnce();
    return MostFrequentSample(samples);
}
