// The system information report from injected facts: every row and its
// verdict, the counters and the results block, the collection's order and
// progress, the summary line, the saved column layout and the file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phases/system_report.h"
#include "sysinfo/system_values.h"

namespace {

// Message n reads "Yes" (7), "No" (5), "none" (55), else "mN".
const char* Text(int n) {
    // The static array keeps a returned pointer valid after the call. Message numbers have a slot
    // each, so a row that joins several texts can hold their pointers at the same time. The number
    // has to stay between 0 and 199.
    static std::string keep[200];
    if (n == 7) return "Yes";
    if (n == 5) return "No";
    if (n == 55) return "none";
    // The one text here with a %s. The products heading fills it with the vendor name given to the
    // target, so the report reads "Products of Vendor".
    if (n == 52) return "Products of %s";
    keep[n] = "m" + std::to_string(n);
    return keep[n].c_str();
}

// One report with its own text, counters and settings. The target t holds the addresses of its
// sibling members, so a copied Report would still write into the original; the tests declare a new
// one where they need zero counters.
struct Report {
    ByteString text;
    uint8_t results[56] = {};
    SystemCheckSettings s;
    ReportTarget t{&text, results, &s, "Vendor", Text};
    std::string Str() const { return std::string((const char*)text.Data, text.Length); }
    // The counters are read back out of the results block, so these two also check that the report
    // wrote them to their places there.
    uint32_t Failures() const { return ReportCounter(t, kResFailures); }
    uint32_t Warnings() const { return ReportCounter(t, kResWarnings); }
};

// A single facts object shared by the tests of this file. Values set by one case remain for the
// next, so a case has to set what its step reads, and a changed default has to be put back.
SystemFacts& Facts() {
    static SystemFacts f;
    return f;
}

}  // namespace

TEST(SystemReport, OperatingSystemRow) {
    // A row is label, found, required and verdict, parted by tabs. With no allowed system the
    // requirement shows "-" and the verdict is Yes. In the allowed mask 0x1 prints as Win 95, 0x2
    // as Win 98 and 0x4 as the NT line, whose name comes from ntMajor and ntMinor: 5.0 reads
    // "2000". The service pack is found both as 0x200 and as plain 2; both print SP2.
    struct Case {
        uint32_t platform, major, minor, build, csd;
        uint32_t allowed, min9x, ntMajor, ntMinor, sp;
        const char* row;
        uint32_t failures;
    } cases[] = {
        {2, 5, 1, 2600, 0x200, 0, 0, 0, 0, 0, "m31\tWindows XP SP2\t-\tYes", 0},
        {2, 5, 2, 3790, 0, 0x1 | 0x4, 1100, 5, 0, 3, "m31\tWindows 2003\tWin 95 (OSR2)/2000 SP3\tYes", 0},
        {2, 5, 0, 2195, 2, 0x4, 0, 5, 0, 3, "m31\tWindows 2000 SP2\tWin 2000 SP3\tNo", 1},
        {2, 5, 0, 2195, 3, 0x4, 0, 5, 0, 3, "m31\tWindows 2000 SP3\tWin 2000 SP3\tYes", 0},
        {2, 4, 0, 1381, 6, 0x4, 0, 4, 0, 0, "m31\tWindows NT 4.0 SP6\tWin NT 4.0\tYes", 0},
        {1, 4, 10, 1998, 0, 0x1, 950, 0, 0, 0, "m31\tWindows 98  (4.10.1998)\tWin 95\tYes", 0},
        {1, 4, 10, 1998, 0, 0x2, 2222, 0, 0, 0, "m31\tWindows 98  (4.10.1998)\tWin 98 SE\tNo", 1},
        {1, 4, 0, 950, 0, 0x2 | 0x8, 0, 0, 0, 0, "m31\tWindows 95  (4.0.950)\tWin 98\tNo", 1},
        {1, 4, 90, 3000, 0, 0x8, 0, 0, 0, 0, "m31\tWindows ME (4.90.3000)\tWin ME\tNo", 1},
        {2, 5, 1, 2600, 0, 0x1, 0, 0, 0, 0, "m31\tWindows XP\tWin 95\tNo", 1},
    };
    for (const Case& c : cases) {
        Report r;
        r.s.CheckSelection = 0x1;
        r.s.AllowedSystems = c.allowed, r.s.Min9xBuild = c.min9x, r.s.MinNtMajor = c.ntMajor;
        r.s.MinNtMinor = c.ntMinor, r.s.MinServicePack = c.sp;
        SystemFacts& f = Facts();
        f.VersionKnown = true, f.Platform = c.platform, f.Major = c.major, f.Minor = c.minor;
        // Windows 9x puts its major and minor version in the high word of the build number. The
        // extra 0x04000000 imitates that, and the expected rows still show 1998 or 950, so the
        // high word must be masked off before printing.
        f.Build = c.build | 0x04000000u, f.CsdKnown = true, f.CsdVersion = c.csd;
        AddStepRows(r.t, kStepOs, f);
        EXPECT_EQ(r.Str(), c.row);
        EXPECT_EQ(r.Failures(), c.failures) << c.row;
    }
    // An unreadable version counts as a warning and leaves the text empty. The other fields still
    // hold the last case's values, so VersionKnown alone has to stop the row.
    Report r;
    Facts().VersionKnown = false;
    AddStepRows(r.t, kStepOs, Facts());
    EXPECT_EQ(r.Str(), "") << "no version: no row";
    EXPECT_EQ(r.Warnings(), 1u);
}

TEST(SystemReport, MemoryProcessorAndSpeedRows) {
    // Memory just short of a step is reported rounded up: 511 MB shows as 512 and 1023 MB as 1024,
    // which then meets a minimum of 1024, while exactly 512 stays 512. Processor types below 0x100
    // are Intel's and the higher ones AMD's, so a requirement of 0x6 | 0x300 names one minimum for
    // either maker, and an AMD 0x400 is measured against 0x300. A value of 0 is unknown: with a
    // requirement it gives "-" and a warning, without one it gives Yes.
    struct Case {
        ReportStep step;
        uint32_t selection;
        uint64_t ram;
        uint32_t minRam, vendor, type, features, ext, speed, reqVendor, reqType, reqFeatures, minMhz;
        const char* row;
        uint32_t failures, warnings;
    } cases[] = {
        {kStepMemory, 0x2, 511ull << 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "RAM:\t512 MB\t-\tYes", 0, 0},
        {kStepMemory, 0x2, 512ull << 20, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, "RAM:\t512 MB\t1024 MB\tNo", 1, 0},
        {kStepMemory, 0x2, 2047ull << 20, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, "RAM:\t2048 MB\t1024 MB\tYes", 0, 0},
        {kStepMemory, 0x2, 1023ull << 20, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, "RAM:\t1024 MB\t1024 MB\tYes", 0, 0},
        {kStepCpu, 0x4, 0, 0, 1, 7, 0x800000, 0, 0, 0, 0, 0, 0, "m32\tIntel Pentium 4 (MMX)\t-\tYes", 0, 0},
        {kStepCpu, 0x4, 0, 0, 1, 4, 0, 0, 0, 0, 0x6, 0, 0, "m32\tIntel Pentium II\tPentium III\tNo", 1, 0},
        {kStepCpu, 0x4, 0, 0, 1, 4, 0, 0, 0, 1, 0x6, 0, 0, "m32\tIntel Pentium II\tPentium IIIIntel CPU\tNo", 1, 0},
        {kStepCpu, 0x4, 0, 0, 2, 0x400, 0x800000, 0x80000000u, 0, 0, 0x6 | 0x300, 0, 0,
         "m32\tAMD Athlon (MMX) (3DNow!)\tPentium III/K6-3\tYes", 0, 0},
        {kStepCpu, 0x4, 0, 0, 2, 0x200, 0, 0, 0, 1, 0, 0, 0, "m32\tAMD K6-2\tIntel CPU\tNo", 1, 0},
        {kStepCpu, 0x4, 0, 0, 1, 6, 0, 0, 0, 0, 0, 0x800000, 0, "m32\tIntel Pentium III\t(MMX)\tNo", 1, 0},
        {kStepCpu, 0x4, 0, 0, 1, 6, 0x800000, 0, 0, 0, 0, 0x800000, 0, "m32\tIntel Pentium III (MMX)\t(MMX)\tYes", 0, 0},
        {kStepCpu, 0x4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, "m32\tm33\tIntel CPU\t-", 0, 1},
        {kStepCpu, 0x8, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 500, "m34\tm33\t500 MHz\t-", 0, 1},
        {kStepCpu, 0x8, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, "m34\tm33\t-\tYes", 0, 0},
        {kStepCpu, 0x8, 0, 0, 1, 7, 0, 0, 2400, 0, 0, 0, 3000, "m34\t2400 MHz\t3000 MHz\tNo", 1, 0},
        {kStepCpu, 0x8, 0, 0, 1, 7, 0, 0, 2400, 0, 0, 0, 2400, "m34\t2400 MHz\t2400 MHz\tYes", 0, 0},
        {kStepCpu, 0xC, 0, 0, 1, 1, 0, 0, 33, 0, 0, 0, 0, "m32\tIntel 486\t-\tYes\r\nm34\t33 MHz\t-\tYes", 0, 0},
    };
    for (const Case& c : cases) {
        Report r;
        // For the processor step the selection decides which rows appear: 0x4 gives the type, 0x8
        // the speed, and 0xC both, with a line break between them and none at the end.
        r.s.CheckSelection = c.selection, r.s.MinRamMB = c.minRam, r.s.RequiredCpuVendor = c.reqVendor;
        r.s.RequiredCpuType = c.reqType, r.s.RequiredCpuFeatures = c.reqFeatures, r.s.MinCpuMHz = c.minMhz;
        SystemFacts& f = Facts();
        f.RamBytes = c.ram, f.CpuVendor = c.vendor, f.CpuType = c.type, f.CpuFeatures = c.features;
        f.CpuExtFeatures = c.ext, f.CpuSpeed = c.speed;
        AddStepRows(r.t, c.step, f);
        EXPECT_EQ(r.Str(), c.row);
        EXPECT_EQ(r.Failures(), c.failures) << c.row;
        EXPECT_EQ(r.Warnings(), c.warnings) << c.row;
        // The type and the speed reach the results block whichever row was selected. The cases
        // with selection 0x8 print no type row and still expect type 7 to be stored.
        if (c.step == kStepCpu) {
            EXPECT_EQ(ReportCounter(r.t, kResCpuType), c.type);
            EXPECT_EQ(ReportCounter(r.t, kResCpuSpeed), c.speed);
        } else {
            // Skips the five characters of "RAM:" and its tab, so atoi reads the found size from
            // the expected row: "512 MB" gives 512. The stored value is thus the rounded one that
            // is shown.
            EXPECT_EQ(ReportCounter(r.t, kResMemory), (uint32_t)atoi(c.row + 5));
        }
    }
}

// Versions are compared part by part as numbers: Java 1.10 meets 1.4, though it sorts before it as
// text. The .NET requirement is a code, where 1 reads 1.0, 2 reads 1.1 and 0 reads none, and the
// leading "v" of the found version is dropped.
TEST(SystemReport, DiskSoftwareModesAndDeviceRows) {
    // The found DirectX value has its major version in the low word, the required one in the high
    // word: 0x00010008 is 8.1 and 0x00080002 is 8.2. Found 9 must meet 8.2 although the plain
    // number is far smaller, so the two cannot be compared as they stand.
    struct Case {
        ReportStep step;
        // Lambdas without captures convert to this plain function pointer, so a case can carry its
        // own set-up code. It changes just the facts and settings it names; the remaining facts
        // come from earlier cases.
        void (*set)(Report&, SystemFacts&);
        const char* row;
        uint32_t failures;
    } cases[] = {
        {kStepDisk, [](Report&, SystemFacts& f) {
             // One drive with enough room is sufficient: C: has 512 MB and D: 5 GB, so 1 GB is
             // met. With no drive at all the verdict is No, even when 0 bytes are required.
             f.DrivesKnown = true, f.DriveCount = 2, f.DriveRoots[0] = "C:\\", f.DriveRoots[1] = "D:\\";
             f.DriveFree[0] = 512ull << 20, f.DriveFree[1] = 5ull << 30, f.RequiredSpace = 1ull << 30;
         }, "m35\t\t1,0 GB\tYes\r\n    C:\\\t512,0 MB\r\n    D:\\\t5,0 GB", 0},
        {kStepDisk, [](Report&, SystemFacts& f) {
             // 1024 bytes print as "1 KB" without a decimal, while megabytes and gigabytes get one
             // digit after the separator.
             f.DrivesKnown = true, f.DriveCount = 1, f.DriveRoots[0] = "C:\\", f.DriveFree[0] = 1024;
             f.RequiredSpace = 1ull << 20;
         }, "m35\t\t1,0 MB\tNo\r\n    C:\\\t1 KB", 1},
        {kStepDisk, [](Report&, SystemFacts& f) { f.DrivesKnown = true, f.DriveCount = 0, f.RequiredSpace = 0; },
         "m35\t\t0 KB\tNo", 1},
        {kStepDirectX, [](Report& r, SystemFacts& f) { f.DirectX = 0x00010008, r.s.MinDirectX = 0x00080002; },
         "m36\t8.1\t8.2\tNo", 1},
        {kStepDirectX, [](Report& r, SystemFacts& f) { f.DirectX = 9, r.s.MinDirectX = 0x00080002; },
         "m36\t9.0 m37\t8.2\tYes", 0},
        {kStepDirectX, [](Report& r, SystemFacts& f) { f.DirectX = 0, r.s.MinDirectX = 0x00070000; },
         "m36\tm38\t7.0\tNo", 1},
        {kStepDirectX, [](Report& r, SystemFacts& f) { f.DirectX = 0, r.s.MinDirectX = 0; }, "m36\tm38\t-\tYes", 0},
        {kStepJava, [](Report& r, SystemFacts& f) { f.Java = "1.3.1", r.s.RequiredJava = "1.4"; },
         "Java m53:\t1.3.1\t1.4\tNo", 1},
        {kStepJava, [](Report& r, SystemFacts& f) { f.Java = "1.4.2", r.s.RequiredJava = "1.4"; },
         "Java m53:\t1.4.2\t1.4\tYes", 0},
        {kStepJava, [](Report& r, SystemFacts& f) { f.Java = "1.10", r.s.RequiredJava = "1.4"; },
         "Java m53:\t1.10\t1.4\tYes", 0},
        {kStepJava, [](Report& r, SystemFacts& f) { f.Java = "", r.s.RequiredJava = ""; }, "Java m53:\tnone\tnone\tYes", 0},
        {kStepJava, [](Report& r, SystemFacts& f) { f.Java = "0", r.s.RequiredJava = "1.2"; }, "Java m53:\tnone\t1.2\tNo", 1},
        {kStepDotNet, [](Report& r, SystemFacts& f) { f.DotNet = "v1.0.3705", r.s.RequiredDotNet = 2; },
         ".NET Framework:\t1.0.3705\t1.1\tNo", 1},
        {kStepDotNet, [](Report& r, SystemFacts& f) { f.DotNet = "v4.0.30319", r.s.RequiredDotNet = 2; },
         ".NET Framework:\t4.0.30319\t1.1\tYes", 0},
        {kStepDotNet, [](Report& r, SystemFacts& f) { f.DotNet = "", r.s.RequiredDotNet = 1; },
         ".NET Framework:\tnone\t1.0\tNo", 1},
        {kStepDotNet, [](Report& r, SystemFacts& f) { f.DotNet = "", r.s.RequiredDotNet = 0; },
         ".NET Framework:\tnone\tnone\tYes", 0},
        {kStepModes, [](Report& r, SystemFacts& f) {
             // The found column shows the largest mode. Between two modes of 1024x768 the one with
             // 32 bits wins.
             f.ModeCount = 3, f.Modes[0] = {640, 480, 8}, f.Modes[1] = {1024, 768, 16}, f.Modes[2] = {1024, 768, 32};
             r.s.MinScreenWidth = 800, r.s.MinScreenHeight = 600, r.s.MinColourDepth = 32;
         }, "m39\t1024x768 32 m47\t800x600 32 m47\tYes", 0},
        {kStepModes, [](Report& r, SystemFacts& f) {
             // The shown mode and the verdict may come from different modes. 1024x768 at 16 bits
             // is the largest and is shown, but it misses the depth of 24; the answer is Yes
             // because 800x600 at 32 bits meets all three minimums.
             f.ModeCount = 2, f.Modes[0] = {1024, 768, 16}, f.Modes[1] = {800, 600, 32};
             r.s.MinScreenWidth = 800, r.s.MinScreenHeight = 600, r.s.MinColourDepth = 24;
         }, "m39\t1024x768 16 m47\t800x600 24 m47\tYes", 0},
        {kStepModes, [](Report& r, SystemFacts& f) {
             // No depth is required here, so the requirement prints a depth of 0, and the mode
             // fails on its size alone.
             f.ModeCount = 1, f.Modes[0] = {640, 480, 8};
             r.s.MinScreenWidth = 800, r.s.MinScreenHeight = 600;
         }, "m39\t640x480 8 m47\t800x600 0 m47\tNo", 1},
        {kStepModes, [](Report&, SystemFacts& f) { f.ModeCount = 1, f.Modes[0] = {640, 480, 8}; },
         "m39\t640x480 8 m47\t-\tYes", 0},
        {kStepWave, [](Report& r, SystemFacts& f) { f.WaveDevices = 0, r.s.RequiredDevices = 0x2; },
         "m40\tNo\tYes\tNo", 1},
        {kStepMidi, [](Report& r, SystemFacts& f) { f.MidiDevices = 1, r.s.RequiredDevices = 0x2; },
         "m41\tYes\tNo\tYes", 0},
        {kStepJoystick, [](Report& r, SystemFacts& f) { f.Joystick = false, r.s.RequiredDevices = 0x6; },
         "m42\tNo\tNo\tYes", 0},
    };
    for (const Case& c : cases) {
        Report r;
        SystemFacts& f = Facts();
        c.set(r, f);
        // No selection is set, yet the row appears: a step called directly adds its row, and
        // leaving out unselected steps is the work of CollectReportRows.
        AddStepRows(r.t, c.step, f);
        EXPECT_EQ(r.Str(), c.row);
        EXPECT_EQ(r.Failures(), c.failures) << c.row;
    }
}

TEST(SystemReport, ResultsBlockAndSystemValues) {
    Report r;
    SystemFacts& f = Facts();
    // Two modes chosen so that the flag and the best size cannot come from the same one: the first
    // meets the minimum, the second is the largest but has too few colours.
    f.ModeCount = 2, f.Modes[0] = {800, 600, 32}, f.Modes[1] = {1280, 1024, 16};
    r.s.MinScreenWidth = 800, r.s.MinScreenHeight = 600, r.s.MinColourDepth = 32;
    AddStepRows(r.t, kStepModes, f);
    EXPECT_EQ(r.results[kResModeMet], 1);
    EXPECT_EQ(ReportCounter(r.t, kResBestWidth), 1280u);
    EXPECT_EQ(ReportCounter(r.t, kResBestHeight), 1024u);
    EXPECT_EQ(ReportCounter(r.t, kResBestDepth), 16u);
    f.DirectX = 0x00010008;
    AddStepRows(r.t, kStepDirectX, f);
    // The two halves of the version are stored as 16-bit values with the low byte first, so they
    // are put together from single bytes here: major 8, minor 1.
    EXPECT_EQ(r.results[kResDirectXMajor] | r.results[kResDirectXMajor + 1] << 8, 8);
    EXPECT_EQ(r.results[kResDirectXMinor] | r.results[kResDirectXMinor + 1] << 8, 1);
    EXPECT_EQ(CachedDirectXVersion(), 0x00010008u) << "the report's probe replaces the cached value";
    f.RamBytes = 255ull << 20;
    AddStepRows(r.t, kStepMemory, f);
    // The report also publishes what it measured in the process-wide system values, with the same
    // rounding as the row: 255 MB becomes 256.
    EXPECT_EQ(g_SystemValues.Get(kSysRam), 256);
    AddStepRows(r.t, kStepJoystick, f);
    EXPECT_EQ(r.results[kResJoystickDone], 1);
    // g_SystemValues outlives this test, so the values published above are dropped before another
    // test reads them.
    g_SystemValues.Forget();
}

TEST(SystemReport, MachineSectionAndProducts) {
    Report r;
    SystemFacts& f = Facts();
    // The expected text shows the computer name cut to 15 characters, "A-VERY-LONG-COM".
    f.ComputerName = "A-VERY-LONG-COMPUTER-NAME", f.UserName = "tester";
    f.CurrentWidth = 1024, f.CurrentHeight = 768, f.CurrentDepth = 32, f.Processors = 2;
    f.AdapterCount = 2;
    // The digit after the separator does not carry into the megabytes: a rest of 700 KB prints as
    // 64.7, and 1023 KB over 8 MB prints as 8.9, not 9.0.
    f.Adapters[0].Description = "Primary", f.Adapters[0].VideoMemory = (64ull << 20) + 700 * 1024;
    f.Adapters[0].HasDriver = true, f.Adapters[0].Driver = "vga.dll";
    f.Adapters[1].Description = "Second", f.Adapters[1].VideoMemory = (8ull << 20) + 1023 * 1024;
    // Without a driver the adapter's second detail line is left out altogether, with no empty
    // label in its place.
    f.Adapters[1].HasDriver = false;
    f.DecimalSeparator = ".";
    // Text already in the report is kept, and the section follows it after one blank line.
    r.text = "before";
    AddStepRows(r.t, kStepMachine, f);
    EXPECT_EQ(r.Str(),
              "before\r\n\r\nm43\r\nm44\tA-VERY-LONG-COM\r\nm45\ttester\r\nm46\t1024x768 32 m47\r\nm48\t2\r\n"
              "m49 1:\tPrimary\r\n\tm50: 64.7 MB\r\n\tm51: vga.dll\r\n"
              "m49 2:\tSecond\r\n\tm50: 8.9 MB\r\n");
    EXPECT_EQ(ReportCounter(r.t, kResAdapters), 2u);
    EXPECT_EQ(g_SystemValues.Get(kSysCurXRes), 1024);
    g_SystemValues.Forget();
    // Puts back the comma that the disk rows expect, since the facts are shared.
    f.DecimalSeparator = ",";

    Report p;
    f.ProductCount = 3;
    // Version and date are optional, and their labels disappear with them: "Two" has neither and
    // stands alone. The installed text is printed as it is, so "yes" needs no date format.
    f.Products[0].Name = "One", f.Products[0].Version = "1.0", f.Products[0].Installed = "2026-01-02";
    f.Products[1].Name = "Two", f.Products[1].Version = "", f.Products[1].Installed = "";
    f.Products[2].Name = "Three", f.Products[2].Version = "", f.Products[2].Installed = "yes";
    p.text = "before";
    AddStepRows(p.t, kStepProducts, f);
    EXPECT_EQ(p.Str(), "before\r\n\r\nProducts of Vendor\r\nOne m53 1.0, m54: 2026-01-02\r\nTwo\r\nThree, m54: yes");
    // An empty report gets no blank line before the heading. The product entries set above are
    // still there, so the count of 0 must be what decides, and "none" stands in for the list.
    Report none;
    f.ProductCount = 0;
    AddStepRows(none.t, kStepProducts, f);
    EXPECT_EQ(none.Str(), "Products of Vendor\r\nnone");
}

namespace {

// Records the callbacks in the order they run. The three share one list through the context
// pointer, which makes their order against each other visible.
struct Trace {
    std::vector<std::string> calls;
};
void Measure(ReportStep step, SystemFacts& f, void* c) {
    ((Trace*)c)->calls.push_back("measure " + std::to_string(step));
    // Sets the facts for several steps on each call, whatever the step. CsdKnown is false so that
    // a service pack left over from an earlier test does not show up in the Windows XP row.
    f.VersionKnown = true, f.Platform = 2, f.Major = 5, f.Minor = 1, f.CsdKnown = false;
    f.RamBytes = 256ull << 20, f.Joystick = true, f.WaveDevices = 1;
}
void Plugin(ReportTarget& t, void* c) {
    ((Trace*)c)->calls.push_back("plugin");
    // Written straight into the report text, so the row stands wherever the collection had got to
    // when it called the plug-in.
    AddReportRow(*t.Report, "plug-in row\tfound\treq\tNo");
}
void Progress(int32_t p, void* c) { ((Trace*)c)->calls.push_back("progress " + std::to_string(p)); }

}  // namespace

TEST(SystemReport, CollectionOrderAndProgress) {
    Report r;
    // Four selected checks make each worth 25 percent. The processor has two bits, 0x4 and 0x8,
    // for its single step, so later bits lie one above their step: 0x200 is step 8 and 0x800 is
    // step 10.
    r.s.CheckSelection = 0x1 | 0x2 | 0x200 | 0x800;  // n = 4
    Trace trace;
    ReportSources src{Measure, Plugin, Progress, &trace};
    CollectReportRows(r.t, src, Facts());
    // Progress is reported for unselected steps too, repeating the last percentage without
    // measuring: steps 2 to 7 stay at 50. The plug-in comes after step 10, and two more calls at
    // 100 follow it.
    std::vector<std::string> want = {
        "measure 0", "progress 25", "measure 1", "progress 50", "progress 50", "progress 50", "progress 50",
        "progress 50", "progress 50", "progress 50", "measure 8", "progress 75", "progress 75", "measure 10",
        "progress 100", "plugin", "progress 100", "progress 100",
    };
    EXPECT_EQ(trace.calls, want);
    EXPECT_EQ(r.Str(), "m31\tWindows XP\t-\tYes\r\nRAM:\t256 MB\t-\tYes\r\nm40\tYes\tNo\tYes\r\nm42\tYes\tNo\tYes\r\n"
                       "plug-in row\tfound\treq\tNo");

    // The plug-in is called even when no check is selected. There is then no number of steps to
    // divide 100 by, and no percentage is expected, not even the closing 100.
    Report only;
    Trace t2;
    ReportSources src2{Measure, Plugin, Progress, &t2};
    CollectReportRows(only.t, src2, Facts());
    EXPECT_EQ(t2.calls, std::vector<std::string>{"plugin"}) << "nothing selected: the plug-in's rows only, no progress";
}

TEST(SystemReport, SummaryLine) {
    // Failures outrank warnings: 3 failures with 1 warning still give message 59. Exactly one
    // failure has its own message, 57. The colours are in COLORREF order, 0x00BBGGRR, so 0x0000FF
    // is red and 0x00FFFF yellow.
    struct Case {
        uint32_t failures, warnings;
        int32_t message;
        bool formatted;
        int32_t colour;
    } cases[] = {
        {0, 0, 56, true, -1}, {0, 2, 58, false, 0x00FFFF}, {1, 0, 57, true, 0x0000FF}, {3, 1, 59, true, 0x0000FF},
    };
    for (const Case& c : cases) {
        ReportSummary s = SummaryFor(c.failures, c.warnings);
        EXPECT_EQ(s.Message, c.message);
        EXPECT_EQ(s.Formatted, c.formatted);
        EXPECT_EQ(s.Colour, c.colour);
    }
}

TEST(SystemReport, SavedLayout) {
    // The first three tabs become padding, to widths of 22, 32 and 32 characters; later tabs stay
    // as they are. An empty field still takes its full width, so two leading tabs give 54 spaces.
    // A label longer than 22 characters is neither cut nor followed by a space.
    struct Case {
        const char* item;
        const char* saved;
    } cases[] = {
        {"", ""},
        {"no tab at all", "no tab at all"},
        {"A\tB", "A                     B"},
        {"Label\tfound\trequired\tverdict",
         "Label                 found                           required                        verdict"},
        {"a-label-longer-than-twenty-two\tx", "a-label-longer-than-twenty-twox"},
        {"L\tF\tR\tV\tmore\ttabs", "L                     F                               R                               V\tmore\ttabs"},
        {"\t\t1,00 GB\tYes", "                                                      1,00 GB                         Yes"},
    };
    for (const Case& c : cases) {
        ByteString out;
        LayoutSavedLine(c.item, (uint32_t)strlen(c.item), out);
        EXPECT_EQ(std::string((const char*)out.Data, out.Length), c.saved) << c.item;
    }
    // Lines are laid out one by one, the blank line is kept, and a last line without a line break
    // gets one.
    ByteString report("one\tx\r\n\r\nlast"), saved;
    SavedReportText(report, saved);
    EXPECT_EQ(std::string((const char*)saved.Data, saved.Length), "one                   x\r\n\r\nlast\r\n");
    ByteString a, b, c;
    // Number 0 adds no digits to the name, and a folder that already ends in a backslash does not
    // get a second one.
    ReportFileName("C:\\Docs", 0, a);
    ReportFileName("C:\\Docs\\", 1, b);
    ReportFileName("C:\\Docs", 12, c);
    EXPECT_EQ(std::string(a.CStr()), "C:\\Docs\\sysinfo.txt");
    EXPECT_EQ(std::string(b.CStr()), "C:\\Docs\\sysinfo1.txt");
    EXPECT_EQ(std::string(c.CStr()), "C:\\Docs\\sysinfo12.txt");
}
