// The system values and the operating-system mask on this machine under
// Wine. Values the kernel knows (memory, processor) are compared with
// /proc through the Z: drive. The tests of tests/e2e/system_values.sh run
// this program again with the Wine version posed and under Xvfb, and tell it
// what to expect through ZELVAN_POSE and ZELVAN_SCREEN; without those the
// posed and screen tests skip.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/shared/conditions.h"
#include "foundation/state/setup_state.h"
#include "host_facts.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/directx.h"
#include "sysinfo/system_values.h"

namespace {

// Compares the values that conditions read by name, such as <RAM> or <CPUFlags>, with an
// independent source: /proc, a direct call to the probing function, or what the calling script
// announces. The fixture empties the value cache around a test and reads the Windows version into
// g_Setup, which the build number and the system mask are derived from. A test whose source is
// absent skips or leaves out that comparison instead of failing.
void ReadVersionLikeStartUp() {
    OSVERSIONINFOA v;
    // GetVersionExA fails unless the structure's size is filled in beforehand.
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    g_Setup.OsVersion.Major = v.dwMajorVersion;
    g_Setup.OsVersion.Minor = v.dwMinorVersion;
    g_Setup.OsVersion.Build = v.dwBuildNumber;
    g_Setup.OsVersion.PlatformId = v.dwPlatformId;
}

struct Values : ::testing::Test {
    void SetUp() override {
        // Values are kept once measured, so without this a test could be handed the result of an
        // earlier one, and the timing test would find its first read already cached.
        g_SystemValues.Forget();
        g_SystemValues.Measure = nullptr;
        ReadVersionLikeStartUp();
    }
    void TearDown() override { g_SystemValues.Forget(); }
};

TEST_F(Values, RamMatchesTheKernel) {
    std::string mem = ReadHostFile("Z:\\proc\\meminfo");
    std::string total = HostField(mem, "MemTotal");
    if (total.empty()) GTEST_SKIP() << "no /proc/meminfo through Z:";
    // stoull stops at the first character that is no digit. The figure is in kB, hence the factor
    // 1024 below.
    uint64_t kb = std::stoull(total);
    int32_t ram = g_SystemValues.Get(kSysRam);
    printf("MemTotal %llu kB, <RAM> %d\n", (unsigned long long)kb, ram);
    EXPECT_EQ(ram, RamMegabytesEven(kb * 1024));
    EXPECT_EQ(ram % 2, 0);
    EXPECT_EQ(OperandNumber("<RAM>"), ram);
}

TEST_F(Values, ProcessorValuesMatchIdentification) {
    std::string info = ReadHostFile("Z:\\proc\\cpuinfo");
    uint32_t vendor, type, features, ext;
    ASSERT_EQ(IdentifyCpu(&vendor, &type, &features, &ext), 1);
    // Operands are signed, so the unsigned value is cast to compare the same 32 bits; a set top
    // bit simply reads as negative.
    EXPECT_EQ(OperandNumber("<CPUType>"), (int32_t)type);
    EXPECT_EQ(OperandNumber("<CPUFlags>"), (int32_t)features);
    if (!info.empty()) {
        // The documented bit tests that packages write.
        EXPECT_EQ((OperandNumber("<CPUFlags>") & kCpuFeatureMmx) != 0, HostHasFlag(info, "mmx"));
        EXPECT_EQ((OperandNumber("<CPUFlags>") & kCpuFeatureTsc) != 0, HostHasFlag(info, "tsc"));
        Condition c;
        c.left = "<CPUFlags>";
        c.op = 7;  // bitwise test
        // 8388608 is 2 to the power 23, the MMX bit of the processor's feature flags, written in
        // decimal as the text of a condition.
        c.right = "8388608";  // MMX
        EXPECT_EQ(EvaluateComparison(RuntimeConditionEnv(), c), HostHasFlag(info, "mmx"));
    }
}

TEST_F(Values, CpuSpeedIsPlausibleAndCached) {
    std::vector<double> clocks = HostClockCandidates(ReadHostFile("Z:\\proc\\cpuinfo"));
    if (clocks.empty()) GTEST_SKIP() << "no /proc/cpuinfo through Z:";
    double kernel = clocks[0];
    DWORD t0 = GetTickCount();
    int32_t speed = OperandNumber("<CPUSpeed>");
    DWORD first = GetTickCount() - t0;
    t0 = GetTickCount();
    EXPECT_EQ(OperandNumber("<CPUSpeed>"), speed);
    DWORD second = GetTickCount() - t0;
    printf("kernel %.1f MHz, <CPUSpeed> %d (first %lu ms, cached %lu ms)\n", kernel, speed, first, second);
    EXPECT_TRUE(PlausibleClock(speed, clocks, 0.25)) << speed;  // the estimate: see cpu_info_test.cpp
    // Eight samples of 60 ms make about 480 ms, so 300 leaves room for short samples and the
    // coarse tick count, yet proves that a measurement took place.
    EXPECT_GE(first, 300u) << "eight samples of about 60 ms";
    // The tick count may advance in steps of about 16 ms, so even an instant read can show one
    // step; 20 allows for that.
    EXPECT_LT(second, 20u);
}

TEST_F(Values, OsBuildIsTheLowHalf) {
    // The Windows 95 family packs its version into the high half of the build number: Windows 98
    // gives 0x040A08AE, whose low half 0x08AE is 2222.
    EXPECT_EQ(OperandNumber("<OSBuild>"), (int32_t)(g_Setup.OsVersion.Build & 0xFFFF));
}

// GetModuleHandleA takes no reference, so asking does not itself keep the library loaded.
bool ModuleLoaded(const char* name) { return GetModuleHandleA(name) != nullptr; }

// True when loading and freeing the system library leaves it unloaded here
// (Wine keeps some of its builtin libraries, ddraw.dll among them, loaded
// for the life of the process whoever loads them).
bool UnloadIsObservable(const char* name) {
    // A library that is loaded already has another holder, so freeing our reference would tell
    // nothing.
    if (ModuleLoaded(name)) return false;
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    lstrcatA(path, "\\");
    lstrcatA(path, name);
    HMODULE m = LoadLibraryA(path);
    if (!m) return false;
    FreeLibrary(m);
    return !ModuleLoaded(name);
}

TEST_F(Values, DirectXVersionIsConsistentAndUnloadsItsLibraries) {
    const char* libs[] = {"ddraw.dll", "dinput.dll", "dinput8.dll", "dmusic.dll"};
    bool observable[4];
    // Must come before the probe: afterwards, a library the probe had left loaded would be taken
    // for one that cannot be watched, and the leak would go unnoticed.
    for (int i = 0; i < 4; ++i) observable[i] = UnloadIsObservable(libs[i]);
    uint32_t v = DirectXVersion();
    int checked = 0;
    for (int i = 0; i < 4; ++i) {
        printf("%s: unload observable %d, loaded after the probe %d\n", libs[i], observable[i], ModuleLoaded(libs[i]));
        if (!observable[i]) continue;
        EXPECT_FALSE(ModuleLoaded(libs[i])) << libs[i];
        ++checked;
    }
    // Without this floor the loop could skip all four libraries and the test would pass having
    // checked nothing.
    EXPECT_GE(checked, 2) << "at least DirectInput's libraries can be watched";
    const uint32_t known[] = {0,
                              MakeDirectXVersion(1, 0),
                              MakeDirectXVersion(2, 0),
                              MakeDirectXVersion(3, 0),
                              MakeDirectXVersion(5, 0),
                              MakeDirectXVersion(6, 0),
                              MakeDirectXVersion(6, 1),
                              MakeDirectXVersion(7, 0),
                              MakeDirectXVersion(8, 0),
                              MakeDirectXVersion(8, 1),
                              MakeDirectXVersion(8, 2),
                              MakeDirectXVersion(9, 0)};
    bool isKnown = false;
    for (uint32_t k : known) isKnown |= k == v;
    EXPECT_TRUE(isKnown) << std::hex << v;
    EXPECT_EQ(DirectXVersion(), v) << "the probe is repeatable";
    int32_t cond = OperandNumber("<DirectXVer>");
    printf("DirectXVersion 0x%08x, <DirectXVer> %d\n", v, cond);
    // The operand holds the same version with its upper and lower 16 bits exchanged.
    EXPECT_EQ((uint32_t)cond, SwapHalves(v));
    EXPECT_EQ(CachedDirectXVersion(), v);
    std::string expect = TestEnv("ZELVAN_EXPECT_DIRECTX");
    if (!expect.empty()) EXPECT_EQ(cond, std::stol(expect));
}

// ---------------------------------------------------------------- posed

struct Pose {
    const char* name;
    uint32_t bit;
    uint32_t platform;
    uint32_t build;  // low 16 bits
};
// Platform 1 is the Windows 95 family and 2 is NT. Windows 7 has no bit of its own here and is
// expected to count as Windows 2003.
const Pose kPoses[] = {
    {"win95", kCondWin95, 1, 950},    {"win98", kCondWin98, 1, 2222},  {"winme", kCondWinMe, 1, 3000},
    {"nt40", kCondNT4, 2, 1381},      {"win2k", kCondWin2000, 2, 2195}, {"winxp", kCondWinXP, 2, 2600},
    {"win2003", kCondWin2003, 2, 3790}, {"win7", kCondWin2003, 2, 7601},
};

TEST_F(Values, OperatingSystemMaskOnThePosedVersion) {
    std::string name = TestEnv("ZELVAN_POSE");
    if (name.empty()) GTEST_SKIP() << "run by tests/e2e/system_values.sh with ZELVAN_POSE";
    const Pose* pose = nullptr;
    for (const Pose& p : kPoses)
        if (name == p.name) pose = &p;
    // A misspelt pose fails the test rather than skipping it.
    ASSERT_NE(pose, nullptr) << name;
    printf("posed %s: platform %u, %u.%u build %u\n", name.c_str(), g_Setup.OsVersion.PlatformId,
           g_Setup.OsVersion.Major, g_Setup.OsVersion.Minor, g_Setup.OsVersion.Build);
    EXPECT_EQ(g_Setup.OsVersion.PlatformId, pose->platform);
    EXPECT_EQ(OsConditionBit(g_Setup.OsVersion), pose->bit);
    EXPECT_EQ(OperandNumber("<OSBuild>"), (int32_t)pose->build);
    ConditionSet set;
    // Walks the seven single-system bits, 0x02 to 0x80, one at a time; just the posed system's own
    // bit may hold.
    for (uint32_t bit = 0x02; bit <= 0x80; bit <<= 1) {
        set.conditionFlags = bit;
        EXPECT_EQ(EvaluateConditions(&set), bit == pose->bit) << "bit 0x" << std::hex << bit;
    }
    set.conditionFlags = kCondAnyNT;
    EXPECT_EQ(EvaluateConditions(&set), pose->platform == 2);
    set.conditionFlags = kCondAny9x;
    EXPECT_EQ(EvaluateConditions(&set), pose->platform == 1);
    // 0xFE is those seven bits together; for a pose whose bit is 0x10 the mask would be 0xEE.
    set.conditionFlags = 0xFE & ~pose->bit;  // every system but this one
    EXPECT_FALSE(EvaluateConditions(&set));
}

// ---------------------------------------------------------------- screen

TEST_F(Values, ScreenValuesUnderXvfb) {
    std::string screen = TestEnv("ZELVAN_SCREEN");  // WIDTHxHEIGHTxDEPTH of the X screen
    if (screen.empty()) GTEST_SKIP() << "run by tests/e2e/system_values.sh with ZELVAN_SCREEN";
    int w = 0, h = 0, depth = 0;
    ASSERT_EQ(sscanf(screen.c_str(), "%dx%dx%d", &w, &h, &depth), 3);
    int32_t x = OperandNumber("<CurXRes>"), y = OperandNumber("<CurYRes>"), bpp = OperandNumber("<CurBPP>");
    printf("X screen %s: <CurXRes> %d <CurYRes> %d <CurBPP> %d\n", screen.c_str(), x, y, bpp);
    EXPECT_EQ(x, w);
    EXPECT_EQ(y, h);
    // A 24-bit X visual is stored in 32-bit pixels: Windows reports 32.
    EXPECT_EQ(bpp, depth == 24 ? 32 : depth);
    // A window of its own as the main window gives the same answers.
    g_SystemValues.Forget();
    // STATIC is a class Windows provides, so no window class has to be registered.
    HWND wnd = CreateWindowA("STATIC", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    g_Setup.Window = wnd;
    EXPECT_EQ(OperandNumber("<CurXRes>"), w);
    EXPECT_EQ(OperandNumber("<CurBPP>"), bpp);
    // Cleared before the window is destroyed, so that g_Setup does not keep a dead handle for
    // later tests.
    g_Setup.Window = nullptr;
    DestroyWindow(wnd);
}

}  // namespace
