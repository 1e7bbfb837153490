// Processor identification (CPUID) and clock speed.
//
// The portable half (cpu_identify.cpp, cpu_speed.cpp) holds the vendor and
// type tables and the arithmetic of the speed measurements, so both build and
// are tested on the host. The Windows half (cpu_win.cpp) executes CPUID and
// RDTSC, reads the performance counter and the tick count, and changes the
// thread's priority around the timed intervals. Nothing here has state; the
// callers cache (sysinfo/system_values.h).
#pragma once

#include <cstdint>

// Vendor codes.
enum : uint32_t { kCpuVendorNone = 0, kCpuVendorIntel = 1, kCpuVendorAmd = 2, kCpuVendorCyrix = 3 };

// Type codes (also the values of the package's processor requirement).
enum : uint32_t {
    kCpuType486 = 1,
    kCpuTypePentium = 2,
    kCpuTypePentiumPro = 3,
    kCpuTypePentiumII = 4,
    kCpuTypeCeleron = 5,
    kCpuTypePentiumIII = 6,
    kCpuTypePentium4 = 7,
    kCpuTypeK5 = 0x100,
    kCpuTypeK6_2 = 0x200,
    kCpuTypeK6_3 = 0x300,
    kCpuTypeAthlon = 0x400,
    kCpuTypeAthlonVariant = 0x401,
    kCpuTypeCyrix6 = 0x10000,
    kCpuTypeCyrixOther = 0x20000,
};

// Feature flag bits (EDX of CPUID function 1).
enum : uint32_t { kCpuFeatureTsc = 0x10u, kCpuFeatureMmx = 0x800000u };
// Bit of the extended feature flags read as 3DNow! on AMD (never set here).
static const uint32_t kCpuExtFeature3DNow = 0x80000000u;

struct CpuSpeedResult {
    uint32_t cycles = 0;
    uint32_t microseconds = 0;
    uint32_t mhz = 0;
    uint32_t mhzRounded = 0;
};

// --- portable: tables ---

// The vendor code of the 12-byte vendor string (EBX, EDX, ECX of function 0).
uint32_t CpuVendorFromString(const char vendor[12]);
// True when the type of this processor depends on CPUID function 2 (Intel
// family 6 model 5).
bool CpuTypeNeedsFunction2(uint32_t vendor, uint32_t signature);
// The type code of the type table. `function2Edx` is EDX of CPUID function 2
// (0 when it was not executed or faulted); only Intel family 6 model 5 reads it.
uint32_t CpuTypeCode(uint32_t vendor, uint32_t signature, uint32_t function2Edx);

// --- portable: speed arithmetic ---

// Microseconds between two counter readings: (end - start) x 100000 / (F / 10).
// 0 when F / 10 is 0.
uint32_t CounterMicroseconds(uint32_t start, uint32_t end, uint32_t frequencyLow);
// cycles / microseconds, plus 1 when the remainder is above microseconds / 2;
// 0 for 0 microseconds.
uint32_t RoundedSpeed(uint32_t cycles, uint32_t microseconds);
// The time-stamp method's stop test on three consecutive pass speeds: each
// is within 4/3 MHz of their average (|3x - sum| <= 3 for each).
bool PassSpeedsSettled(uint32_t a, uint32_t b, uint32_t c);
// The time-stamp method's result from its totals (mhz, tenths rounding).
// All zero when the total time is 0.
CpuSpeedResult TimestampResult(uint32_t totalCycles, uint32_t totalMicroseconds);
// The loop method's result for assumed cycles C and smallest counter
// difference D at frequency F. All zero when F / 10 is 0 or the time is 0.
CpuSpeedResult LoopResult(uint32_t assumedCycles, uint32_t smallestDelta, uint32_t frequencyLow);
// Assumed cycles of 4000 BSF on 0x80000000 by type code: 188000 (486),
// 172000 (Pentium), 152000 (every other type).
uint32_t LoopAssumedCycles(uint32_t type);
// One sample of the estimate: cycles per millisecond k = (c1 - c0) / (t1 - t0),
// then k / 1000 rounded at the hundreds digit 5. 0 when t1 == t0.
uint32_t EstimateSample(uint32_t c0, uint32_t c1, uint32_t t0, uint32_t t1);
// The first of the eight samples with the most equal samples.
uint32_t MostFrequentSample(const uint32_t samples[8]);

// --- Windows: the processor itself ---

// True when CPUID function 0 executes without a fault (the EFLAGS ID bit
// must toggle first).
bool HasCpuid();
uint32_t ReadCpuVendor();
// 1 on success; -1 when an output is missing; -2 without CPUID (outputs
// untouched). The extended feature flags are always 0.
int32_t IdentifyCpu(uint32_t* vendor, uint32_t* type, uint32_t* features, uint32_t* extFeatures);
// The time-stamp method when the features have the time-stamp counter, else
// the loop method. All zero without a performance counter.
CpuSpeedResult MeasureCpuSpeed(uint32_t type, uint32_t features);
// Eight tick-count samples of about 60 ms; the most frequent. 0 when the
// time-stamp counter faults. Takes about half a second.
uint32_t EstimateCpuSpeed();
