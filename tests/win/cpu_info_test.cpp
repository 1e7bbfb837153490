// Processor identification and speed on this machine, against the kernel's
// /proc/cpuinfo read through Wine's Z: drive.
#include <gtest/gtest.h>
#include <windows.h>

#include "host_facts.h"
#include "sysinfo/cpu_info.h"

namespace {

struct CpuInfoFile : ::testing::Test {
    std::string info;
    void SetUp() override {
        info = ReadHostFile("Z:\\proc\\cpuinfo");
        if (HostField(info, "vendor_id").empty()) GTEST_SKIP() << "no /proc/cpuinfo through Z:";
    }
};

TEST_F(CpuInfoFile, VendorTypeAndFlagsMatchTheKernel) {
    ASSERT_TRUE(HasCpuid());
    uint32_t vendor = 99, type = 99, features = 0, ext = 99;
    ASSERT_EQ(IdentifyCpu(&vendor, &type, &features, &ext), 1);
    EXPECT_EQ(ext, 0u);

    std::string v = HostField(info, "vendor_id");
    uint32_t expectVendor = v == "GenuineIntel" ? 1 : v == "AuthenticAMD" ? 2 : v == "CyrixInstead" ? 3 : 0;
    EXPECT_EQ(vendor, expectVendor) << v;
    EXPECT_EQ(ReadCpuVendor(), expectVendor);

    uint32_t family = std::stoul(HostField(info, "cpu family"));
    uint32_t model = std::stoul(HostField(info, "model"));
    uint32_t base = family > 15 ? 15 : family;  // the kernel adds the extended family
    uint32_t signature = (base << 8) | ((model & 0xF) << 4);
    if (!CpuTypeNeedsFunction2(expectVendor, signature))
        EXPECT_EQ(type, CpuTypeCode(expectVendor, signature, 0)) << "family " << family << " model " << model;
    if (expectVendor == kCpuVendorIntel) {
        EXPECT_GE(type, 1u);
        EXPECT_LE(type, 7u);
    }

    struct FlagBit {
        const char* name;
        uint32_t bit;
    };
    const FlagBit bits[] = {{"fpu", 0}, {"tsc", 4}, {"cx8", 8}, {"cmov", 15}, {"mmx", 23}, {"sse", 25}, {"sse2", 26}};
    for (const FlagBit& b : bits)
        EXPECT_EQ(((features >> b.bit) & 1) != 0, HostHasFlag(info, b.name)) << b.name;
}

TEST_F(CpuInfoFile, SpeedIsPlausible) {
    std::vector<double> clocks = HostClockCandidates(info);
    ASSERT_FALSE(clocks.empty());
    double kernelMhz = clocks[0];
    uint32_t vendor, type, features, ext;
    ASSERT_EQ(IdentifyCpu(&vendor, &type, &features, &ext), 1);
    ASSERT_TRUE(features & kCpuFeatureTsc);

    uint32_t estimate = EstimateCpuSpeed();
    CpuSpeedResult measured = MeasureCpuSpeed(type, features);
    printf("kernel %.1f MHz, EstimateCpuSpeed %u MHz, MeasureCpuSpeed %u MHz (%u cycles / %u us)\n", kernelMhz,
           estimate, measured.mhzRounded, measured.cycles, measured.microseconds);
    // The counter method times both ends with the same two clocks: 10 %.
    // The tick-count estimate reads the time-stamp counter some time after
    // the tick changed; with many Wine tests at once (the priority boost
    // does not reach the Linux scheduler) a sample can be a fifth off.
    EXPECT_TRUE(PlausibleClock(measured.mhzRounded, clocks, 0.1)) << measured.mhzRounded;
    EXPECT_TRUE(PlausibleClock(estimate, clocks, 0.25)) << estimate;
    EXPECT_EQ(measured.mhz, measured.cycles / measured.microseconds);
    EXPECT_GE(measured.microseconds, 3 * 90u) << "at least three passes of about 100 us or more";
}

TEST(CpuInfo, PriorityIsRestored) {
    HANDLE t = GetCurrentThread();
    ASSERT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
    uint32_t vendor, type, features, ext;
    ASSERT_EQ(IdentifyCpu(&vendor, &type, &features, &ext), 1);
    MeasureCpuSpeed(type, features);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);
    MeasureCpuSpeed(type, 0);  // the loop method
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);
    SetThreadPriority(t, THREAD_PRIORITY_NORMAL);
}

TEST(CpuInfo, MissingOutputIsMinusOne) {
    uint32_t a = 5, b = 5, c = 5;
    EXPECT_EQ(IdentifyCpu(&a, &b, &c, nullptr), -1);
    EXPECT_EQ(IdentifyCpu(nullptr, &b, &c, &a), -1);
    EXPECT_EQ(a, 5u);
}

}  // namespace
