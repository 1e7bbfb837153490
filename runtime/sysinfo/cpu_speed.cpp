// The arithmetic of the clock-speed measurements.
//
// Products are formed in 64 bits: with the counter frequencies that occur in
// practice the results equal those of 32-bit arithmetic, and where 32 bits
// would overflow (long totals, a counter that runs at the processor clock)
// they stay right. Every division is guarded: a zero divisor gives 0.
#include "sysinfo/cpu_info.h"

uint32_t CounterMicroseconds(uint32_t start, uint32_t end, uint32_t frequencyLow) {
    uint32_t tenth = frequencyLow / 10;
    if (tenth == 0) return 0;
    uint64_t delta = static_cast<uint32_t>(end - start);
    return static_cast<uint32_t>(delta * 100000u / tenth);
}

uint32_t RoundedSpeed(uint32_t cycles, uint32_t microseconds) {
    if (microseconds == 0) return 0;
    uint32_t s = cycles / microseconds;
    if (cycles % microseconds > microseconds / 2) ++s;
    return s;
}

bool PassSpeedsSettled(uint32_t a, uint32_t b, uint32_t c) {
    int64_t sum = int64_t(a) + b + c;
    const uint32_t xs[3] = {a, b, c};
    for (uint32_t x : xs) {
        int64_t d = 3 * int64_t(x) - sum;
        if (d < -3 || d > 3) return false;
    }
    return true;
}

CpuSpeedResult TimestampResult(uint32_t totalCycles, uint32_t totalMicroseconds) {
    CpuSpeedResult r;
    if (totalMicroseconds == 0) return r;
    uint64_t c = totalCycles, t = totalMicroseconds;
    uint64_t mhz = c / t;
    uint64_t tenths = c * 10 / t;
    if (c * 100 / t - tenths * 10 >= 6) ++tenths;
    uint64_t rounded = mhz;
    if (tenths - mhz * 10 >= 6) ++rounded;
    r.cycles = totalCycles;
    r.microseconds = totalMicroseconds;
    r.mhz = static_cast<uint32_t>(mhz);
    r.mhzRounded = static_cast<uint32_t>(rounded);
    return r;
}

CpuSpeedResult LoopResult(uint32_t assumedCycles, uint32_t smallestDelta, uint32_t frequencyLow) {
    CpuSpeedResult r;
    uint32_t us = CounterMicroseconds(0, smallestDelta, frequencyLow);
    if (us == 0) return r;
    r.cycles = assumedCycles;
    r.microseconds = us;
    r.mhz = assumedCycles / us;
    r.mhzRounded = RoundedSpeed(assumedCycles, us);
    return r;
}

uint32_t LoopAssumedCycles(uint32_t type) {
    if (type == kCpuType486) return 4000 * 47;
    if (type == kCpuTypePentium) return 4000 * 43;
    return 4000 * 38;
}

uint32_t EstimateSample(uint32_t c0, uint32_t c1, uint32_t t0, uint32_t t1) {
    uint32_t dt = t1 - t0;
    if (dt == 0) return 0;
    uint32_t k = (c1 - c0) / dt;
    uint32_t s = k / 1000;
    if (k / 100 - s * 10 >= 5) ++s;
    return s;
}

uint32_t MostFrequentSample(const uint32_t samples[8]) {
    int best = 0, bestCount = 0;
    for (int i = 0; i < 8; ++i) {
        int n = 0;
        for (int j = 0; j < 8; ++j) n += samples[j] == samples[i];
        if (n > bestCount) {
            best = i;
            bestCount = n;
        }
    }
    return samples[best];
}
