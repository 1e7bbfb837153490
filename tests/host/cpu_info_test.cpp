// The processor tables and the arithmetic of the speed measurements.
#include <gtest/gtest.h>

#include "sysinfo/cpu_info.h"

namespace {

// Fixed inputs with hand-worked results pin down two groups of pure functions, so no real
// processor or timer is read. The first group turns a vendor, a signature and a descriptor word
// into a type code; Sig builds its signatures, so family 6, model 5, stepping 2 becomes 0x652. The
// second follows a speed measurement: counter readings become microseconds or sample speeds,
// samples and passes are compared, and totals become a CpuSpeedResult. The tests share no state
// and can run in any order.
uint32_t Sig(uint32_t family, uint32_t model, uint32_t stepping = 0) {
    return (family << 8) | (model << 4) | stepping;
}

// One row: the three arguments of CpuTypeCode in call order, then the code it must return.
struct TypeCase {
    uint32_t vendor, signature, function2Edx, type;
};

// Rows sit on both sides of a boundary. Intel families other than 4, 5 and 6 fall through to 7,
// while Cyrix compares the whole byte at bits 8..15, so 0x0600 and 0x1600 differ.
TEST(CpuType, Table) {
    const TypeCase cases[] = {
        {kCpuVendorIntel, Sig(4, 8), 0, 1},
        {kCpuVendorIntel, Sig(5, 2, 5), 0, 2},
        {kCpuVendorIntel, Sig(6, 1), 0, 3},
        {kCpuVendorIntel, Sig(6, 3), 0, 4},
        {kCpuVendorIntel, Sig(6, 4), 0, 4},
        {kCpuVendorIntel, Sig(6, 5), 0x40, 5},
        {kCpuVendorIntel, Sig(6, 5), 0x12345640, 5},
        {kCpuVendorIntel, Sig(6, 5), 0x41, 4},
        {kCpuVendorIntel, Sig(6, 5), 0x4000, 4},  // only the low byte counts
        {kCpuVendorIntel, Sig(6, 6), 0, 5},
        {kCpuVendorIntel, Sig(6, 8), 0, 6},
        {kCpuVendorIntel, Sig(6, 0), 0, 6},
        {kCpuVendorIntel, Sig(6, 15), 0, 6},
        {kCpuVendorIntel, Sig(15, 2), 0, 7},
        {kCpuVendorIntel, Sig(3, 0), 0, 7},
        {kCpuVendorIntel, Sig(0, 0), 0, 7},
        {kCpuVendorIntel, Sig(7, 1), 0, 7},
        {kCpuVendorIntel, 0x000506F1 /* extended family/model ignored */, 0, 6},
        {kCpuVendorAmd, Sig(5, 8), 0, 0x200},
        {kCpuVendorAmd, Sig(5, 9), 0, 0x300},
        {kCpuVendorAmd, Sig(5, 6), 0, 0x100},
        {kCpuVendorAmd, Sig(5, 7), 0, 0x100},
        {kCpuVendorAmd, Sig(5, 0), 0, 0x100},
        {kCpuVendorAmd, Sig(6, 3), 0, 0x401},
        {kCpuVendorAmd, Sig(6, 7), 0, 0x401},
        {kCpuVendorAmd, Sig(6, 4), 0, 0x400},
        {kCpuVendorAmd, Sig(15, 5), 0, 0x400},
        {kCpuVendorAmd, Sig(4, 3), 0, 0x400},
        {kCpuVendorCyrix, 0x0600, 0, 0x10000},
        {kCpuVendorCyrix, 0x06F4, 0, 0x10000},
        {kCpuVendorCyrix, 0x0540, 0, 0x20000},
        {kCpuVendorCyrix, 0x1600, 0, 0x20000},  // bits 8..15 are 0x16
        {kCpuVendorNone, Sig(6, 8), 0, 0},
        {kCpuVendorNone, Sig(4, 0), 0x40, 0},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows; the streamed
    // vendor and signature identify the row.
    for (const TypeCase& c : cases) {
        EXPECT_EQ(CpuTypeCode(c.vendor, c.signature, c.function2Edx), c.type)
            << "vendor " << c.vendor << " signature 0x" << std::hex << c.signature;
    }
}

// Must agree with the table above, where model 5 of Intel family 6 gives 5 or 4 depending on the
// low byte of function2Edx.
TEST(CpuType, OnlyIntelFamily6Model5NeedsFunction2) {
    EXPECT_TRUE(CpuTypeNeedsFunction2(kCpuVendorIntel, Sig(6, 5, 2)));
    EXPECT_FALSE(CpuTypeNeedsFunction2(kCpuVendorIntel, Sig(6, 6)));
    EXPECT_FALSE(CpuTypeNeedsFunction2(kCpuVendorIntel, Sig(5, 5)));
    EXPECT_FALSE(CpuTypeNeedsFunction2(kCpuVendorAmd, Sig(6, 5)));
    EXPECT_FALSE(CpuTypeNeedsFunction2(kCpuVendorNone, Sig(6, 5)));
}

TEST(CpuVendor, ExactTwelveBytes) {
    EXPECT_EQ(CpuVendorFromString("GenuineIntel"), kCpuVendorIntel);
    EXPECT_EQ(CpuVendorFromString("AuthenticAMD"), kCpuVendorAmd);
    EXPECT_EQ(CpuVendorFromString("CyrixInstead"), kCpuVendorCyrix);
    EXPECT_EQ(CpuVendorFromString("genuineintel"), kCpuVendorNone);
    // Differs in the twelfth byte alone, so a comparison that stops early would accept it.
    EXPECT_EQ(CpuVendorFromString("GenuineIntex"), kCpuVendorNone);
    EXPECT_EQ(CpuVendorFromString("HygonGenuine"), kCpuVendorNone);
}

TEST(CpuSpeed, MostFrequentSampleTakesTheFirstOfTheBest) {
    const uint32_t a[8] = {500, 501, 500, 499, 501, 500, 501, 502};
    EXPECT_EQ(MostFrequentSample(a), 500u);
    // Both 8 and 9 occur three times. 9 reaches its third occurrence first, at index 5, but 8
    // appears first in the array and wins; stopping at the first value to reach three would break
    // this.
    const uint32_t b[8] = {7, 8, 8, 9, 9, 9, 8, 1};
    EXPECT_EQ(MostFrequentSample(b), 8u);
    const uint32_t c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(MostFrequentSample(c), 1u);
    const uint32_t d[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(MostFrequentSample(d), 0u);
}

TEST(CpuSpeed, EstimateSampleRounding) {
    // 60 ms at 2,000,499 cycles/ms: k/1000 = 2000, hundreds digit 4: down.
    EXPECT_EQ(EstimateSample(0, 60 * 2000499u, 100, 160), 2000u);
    // 2,000,500 cycles/ms: hundreds digit 5: up.
    EXPECT_EQ(EstimateSample(0, 60 * 2000500u, 100, 160), 2001u);
    // The counters wrap around 32 bits.
    EXPECT_EQ(EstimateSample(0xFFFFFF00u, 0xFFFFFF00u + 61 * 1500000u, 0xFFFFFFF0u, 0xFFFFFFF0u + 61), 1500u);
    // Equal start and end times leave no elapsed milliseconds to divide by; the result is 0.
    EXPECT_EQ(EstimateSample(5, 1000, 7, 7), 0u);
}

TEST(CpuSpeed, CounterMicroseconds) {
    // 3.579545 MHz ACPI timer, 1000 ticks: 279 us.
    EXPECT_EQ(CounterMicroseconds(5000, 6000, 3579545), 279u);
    // 10 MHz counter, 1000 ticks: 100 us; wraps across 2^32.
    EXPECT_EQ(CounterMicroseconds(0xFFFFFE00u, 0xFFFFFE00u + 1000, 10000000), 100u);
    EXPECT_EQ(CounterMicroseconds(0, 1000, 9), 0u);  // below 10 ticks/s
    // A counter at the processor clock: 32-bit products would overflow here.
    EXPECT_EQ(CounterMicroseconds(0, 2000000, 2000000000), 1000u);
}

// An exact half stays down here, whereas EstimateSample rounds its half up.
TEST(CpuSpeed, RoundedSpeed) {
    EXPECT_EQ(RoundedSpeed(200050, 100), 2000u);  // remainder 50 = us/2: not above
    EXPECT_EQ(RoundedSpeed(200051, 100), 2001u);
    EXPECT_EQ(RoundedSpeed(1000, 0), 0u);
}

// Three times a pass minus the sum of all three must lie within -3..3, which keeps each pass
// within 1 of the average without a division.
TEST(CpuSpeed, PassSpeedsSettled) {
    EXPECT_TRUE(PassSpeedsSettled(2000, 2000, 2000));
    EXPECT_TRUE(PassSpeedsSettled(2000, 2001, 2002));   // 3x - sum: -3, 0, 3
    EXPECT_FALSE(PassSpeedsSettled(2000, 2000, 2002));  // 6000-6002: -2,-2,4
    // The sum is 6004, giving -4, -1 and 5: just past the limit.
    EXPECT_FALSE(PassSpeedsSettled(2000, 2001, 2003));
    EXPECT_FALSE(PassSpeedsSettled(0, 2000, 2000));
}

TEST(CpuSpeed, TimestampResultRounding) {
    // 1999.96 MHz: tenths 19999 (+1 from hundredths 6) = 20000 -> 2000 rounded up.
    CpuSpeedResult r = TimestampResult(199996, 100);
    // mhz is the truncated quotient; rounding touches mhzRounded alone.
    EXPECT_EQ(r.mhz, 1999u);
    EXPECT_EQ(r.mhzRounded, 2000u);
    EXPECT_EQ(r.cycles, 199996u);
    EXPECT_EQ(r.microseconds, 100u);
    // 1999.55: tenths 19995 (hundredths 5 < 6), 5 < 6: stays 1999.
    EXPECT_EQ(TimestampResult(199955, 100).mhzRounded, 1999u);
    // 1999.56: tenths 19995 + 1 (hundredths 6) = 19996, whose digit 6 rounds
    // up: the carry from the hundredths decides.
    EXPECT_EQ(TimestampResult(199956, 100).mhzRounded, 2000u);
    EXPECT_EQ(TimestampResult(199956, 100).mhz, 1999u);
    // 1999.6: tenths digit 6: up.
    EXPECT_EQ(TimestampResult(199960, 100).mhzRounded, 2000u);
    // Long totals whose x100 would overflow 32 bits.
    r = TimestampResult(4000000000u, 2000000u);
    EXPECT_EQ(r.mhz, 2000u);
    EXPECT_EQ(r.mhzRounded, 2000u);
    // Zero elapsed time yields zero speeds instead of a division by zero.
    r = TimestampResult(0, 0);
    EXPECT_EQ(r.mhz, 0u);
    EXPECT_EQ(r.mhzRounded, 0u);
}

TEST(CpuSpeed, LoopMethod) {
    EXPECT_EQ(LoopAssumedCycles(kCpuType486), 188000u);
    EXPECT_EQ(LoopAssumedCycles(kCpuTypePentium), 172000u);
    EXPECT_EQ(LoopAssumedCycles(kCpuTypePentiumII), 152000u);
    // An unknown type gets the same count as the Pentium II.
    EXPECT_EQ(LoopAssumedCycles(0), 152000u);
    // A 166 MHz Pentium: 172000 cycles = 1036 us; 1193182 Hz timer: 1236 ticks.
    CpuSpeedResult r = LoopResult(172000, 1236, 1193182);
    // 123600000 / 119318 truncates to 1035, and 172000 / 1035 gives 166.
    EXPECT_EQ(r.microseconds, 1236u * 100000u / 119318u);
    EXPECT_EQ(r.mhz, 172000u / r.microseconds);
    EXPECT_EQ(r.mhzRounded, 166u);
    EXPECT_EQ(r.cycles, 172000u);
    r = LoopResult(172000, 0, 1193182);
    EXPECT_EQ(r.mhzRounded, 0u);
    // With a timer rate of 0 even the assumed cycle count is dropped from the result.
    r = LoopResult(172000, 100, 0);
    EXPECT_EQ(r.cycles, 0u);
}

}  // namespace
