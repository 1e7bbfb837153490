// The rows of the system information report from measured facts, the
// summary line and the saved layout.
#include "engine/phases/system_report.h"

#include "sysinfo/system_values.h"
#include "sysinfo/versions.h"
#include "text/value_format.h"

namespace {

// Turns measured machine facts into the TAB-separated rows of a report, and a finished report into
// aligned text for saving. CollectReportRows walks the steps in order, has the caller's measure
// callback fill the facts of a selected step, and AddStepRows hands them to that step's row
// builder. The builders gather a line in a Row, append it to the target's report and keep counters
// and measured values in its result bytes; some values also go to g_SystemValues. An unmet
// requirement counts as a failure, and certain facts that could not be determined count as a
// warning.
const int kMsgNo = 5, kMsgYes = 7, kMsgUnknown = 33, kMsgNone = 55;

// Assembles the value byte by byte, low byte first, so the result bytes need no alignment and read
// the same on any host: 04 03 02 01 gives 0x01020304.
uint32_t Get32(const uint8_t* b, uint32_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
void Put32(uint8_t* b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}
void Put16(uint8_t* b, uint32_t at, uint32_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// One row being built.
struct Row {
    // A reference, so a Row must not outlive its target. Verdict writes to the target's results at
    // once, whereas the text reaches the report only in Done.
    ReportTarget& t;
    ByteString text;
    explicit Row(ReportTarget& target) : t(target) {}
    Row& Add(const char* s) {
        text.Append(s ? s : "");
        return *this;
    }
    Row& Add(const ByteString& s) {
        text.Append(s);
        return *this;
    }
    Row& Msg(int n) { return Add(t.Text(n)); }
    Row& Num(uint32_t v) {
        // Printed as signed, so v has to stay below 0x80000000 to appear as a positive number.
        // Format adds to the text already there.
        text.Format("%d", (int32_t)v);
        return *this;
    }
    Row& Tab() { return Add("\t"); }
    // The verdict column: message 7, or message 5 with one failure.
    Row& Verdict(bool met) {
        if (!met) Put32(t.Results, kResFailures, Get32(t.Results, kResFailures) + 1);
        return Msg(met ? kMsgYes : kMsgNo);
    }
    void Done() { AddReportRow(*t.Report, text.CStr()); }
};

void Warn(ReportTarget& t) { Put32(t.Results, kResWarnings, Get32(t.Results, kResWarnings) + 1); }

// ------------------------------------------------------------ operating system

uint32_t ServicePack(const SystemFacts& f) {
    if (!f.CsdKnown) return 0;
    uint32_t low = f.CsdVersion & 0xFFFF;
    // A number above 255 carries the service pack in its second byte: 0x0300 gives 3, while a
    // plain 3 stays 3.
    return low > 255 ? (low >> 8) & 0xFF : low;
}

void OsRow(ReportTarget& t, const SystemFacts& f) {
    if (!f.VersionKnown) {
        Warn(t);
        return;
    }
    const SystemCheckSettings& s = *t.Settings;
    Row r(t);
    r.Msg(31).Tab();
    uint32_t build = f.Build & 0xFFFF, sp = ServicePack(f);
    if (f.Platform == 0) {
        r.Add("Windows 32s ");
    } else if (f.Platform == 1) {
        r.Add(f.Minor == 90 || f.Major != 4 ? "Windows ME" : f.Minor == 0 ? "Windows 95 " : "Windows 98 ");
        r.text.Format(" (%d.%d.%d)", (int32_t)f.Major, (int32_t)f.Minor, (int32_t)build);
    } else if (f.Platform == 2) {
        if (f.Major == 5) r.Add(f.Minor == 0 ? "Windows 2000" : f.Minor == 1 ? "Windows XP" : "Windows 2003");
        else r.text.Format("Windows NT %d.%d", (int32_t)f.Major, (int32_t)f.Minor);
        if (sp > 0) r.text.Format(" SP%d", (int32_t)sp);
    }
    uint32_t allowed = s.AllowedSystems;
    r.Add(allowed == 0 ? "\t-/" : "\tWin ");
    if (allowed & 0x1) r.Add(s.Min9xBuild > 1000 ? "95 (OSR2)/" : "95/");
    else if (allowed & 0x2) r.Add(s.Min9xBuild > 2221 ? "98 SE/" : "98/");
    else if (allowed & 0x8) r.Add("ME/");
    if (allowed & 0x4) {
        if (s.MinNtMajor == 5) r.Add(s.MinNtMinor == 0 ? "2000" : s.MinNtMinor == 1 ? "XP" : "");
        else {
            r.Add("NT");
            if (s.MinNtMajor != 0) r.text.Format(" %d.%d", (int32_t)s.MinNtMajor, (int32_t)s.MinNtMinor);
        }
        if (s.MinServicePack > 0) r.text.Format(" SP%d", (int32_t)s.MinServicePack);
        r.Add("/");
    }
    // Each part above that adds a system ends in a slash, and the empty case is "-/", so cutting
    // one character drops exactly the last separator.
    r.text.Resize(r.text.Length - 1);
    r.Tab();
    // The NT part compares major, minor and service pack in that order, each deciding only when
    // those before it are equal: with a minimum of 5.0 SP4, 5.1 without a pack passes and 5.0 SP3
    // fails. For 0x2 the build must be at least 1998 and the minor version at least 1, however low
    // the minimum build is.
    bool met = allowed == 0 ||
               (f.Platform == 1 && (allowed & 0x1) && build >= s.Min9xBuild) ||
               (f.Platform == 1 && (allowed & 0x2) && build >= 1998 && build >= s.Min9xBuild && f.Minor >= 1) ||
               (f.Platform == 2 && (allowed & 0x4) &&
                (f.Major > s.MinNtMajor || (f.Major == s.MinNtMajor && f.Minor > s.MinNtMinor) ||
                 (f.Major == s.MinNtMajor && f.Minor == s.MinNtMinor && sp >= s.MinServicePack)));
    r.Verdict(met).Done();
}

// ------------------------------------------------------------ memory

void MemoryRow(ReportTarget& t, const SystemFacts& f) {
    uint32_t mb = (uint32_t)(f.RamBytes >> 20);
    // An odd megabyte count goes up to the next even one before it is stored or compared: 511
    // found meets a minimum of 512.
    if (mb & 1) mb++;
    Put32(t.Results, kResMemory, mb);
    g_SystemValues.Store(kSysRam, (int32_t)mb);
    uint32_t min = t.Settings->MinRamMB;
    Row r(t);
    r.Add("RAM:\t").Num(mb).Add(" MB\t");
    if (min) r.Num(min).Add(" MB\t").Verdict(mb >= min);
    else r.Add("-\t").Msg(kMsgYes);
    r.Done();
}

// ------------------------------------------------------------ processor

struct TypeName {
    uint32_t code;
    const char* name;
};
// Within the Intel and the AMD codes a higher number ranks as a higher class, because CpuTypeRow
// compares them with >=; a new entry must keep that order.
const TypeName kCpuNames[] = {
    {1, "Intel 486"},      {2, "Intel Pentium"},     {3, "Intel Pentium Pro"}, {4, "Intel Pentium II"},
    {5, "Intel Celeron"},  {6, "Intel Pentium III"}, {7, "Intel Pentium 4"},   {0x100, "AMD K5"},
    {0x200, "AMD K6-2"},   {0x300, "AMD K6-3"},      {0x400, "AMD Athlon"},    {0x10000, "Cyrix CPU"},
    {0x20000, "Cyrix CPU"},
};
const char* const kIntelClasses[] = {"", "486/", "Pentium/", "Pentium Pro/", "Pentium II/", "Celeron/",
                                     "Pentium III/", "Pentium 4/"};
const char* const kAmdClasses[] = {"", "K5", "K6-2", "K6-3", "Athlon"};
const uint32_t kMmx = 0x800000u, k3DNow = 0x80000000u;

void CpuTypeRow(ReportTarget& t, const SystemFacts& f) {
    const SystemCheckSettings& s = *t.Settings;
    Row r(t);
    r.Msg(32).Tab();
    bool has3DNow = f.CpuVendor == 2 && (f.CpuExtFeatures & k3DNow);
    if (f.CpuVendor >= 1 && f.CpuVendor <= 3) {
        for (const TypeName& n : kCpuNames)
            if (n.code == f.CpuType) r.Add(n.name);
        if (f.CpuFeatures & kMmx) r.Add(" (MMX)");
        if (has3DNow) r.Add(" (3DNow!)");
    } else {
        r.Msg(kMsgUnknown);
    }
    r.Tab();
    uint32_t intel = s.RequiredCpuType & 0xFF, amd = (s.RequiredCpuType >> 8) & 0xFF;
    // The low byte picks an Intel class and the next byte an AMD one; values outside the tables
    // add no name. 0x0203 gives "Pentium Pro/K6-2".
    if (intel >= 1 && intel <= 7) r.Add(kIntelClasses[intel]);
    if (amd >= 1 && amd <= 4) r.Add(kAmdClasses[amd]);
    // With no AMD name behind it the Intel name still ends in a slash: 0x0003 gives "Pentium
    // Pro/", cut to "Pentium Pro".
    if (r.text.Length && r.text.Data[r.text.Length - 1] == '/') r.text.Resize(r.text.Length - 1);
    if (s.RequiredCpuVendor == 1) r.Add("Intel CPU");
    if (s.RequiredCpuVendor == 2) r.Add("AMD CPU");
    if (s.RequiredCpuFeatures & kMmx) r.Add("(MMX)");
    if (s.RequiredCpuFeatures & k3DNow) r.Add("(3DNow!)");
    bool none = s.RequiredCpuVendor == 0 && s.RequiredCpuType == 0 && s.RequiredCpuFeatures == 0;
    if (none) r.Add("-");
    r.Tab();
    // The order of the tests decides the outcome: a missing feature is a failure even for an
    // unknown vendor, while vendor 0 with the features met ends as a warning, before vendor and
    // class are compared.
    if (none) {
        r.Msg(kMsgYes);
    } else if (((s.RequiredCpuFeatures & kMmx) && !(f.CpuFeatures & kMmx)) ||
               ((s.RequiredCpuFeatures & k3DNow) && !has3DNow)) {
        r.Verdict(false);
    } else if (f.CpuVendor == 0) {
        r.Add("-");
        Warn(t);
    } else if (s.RequiredCpuVendor != 0 && s.RequiredCpuVendor != f.CpuVendor) {
        r.Verdict(false);
    } else {
        // A required class is met by the Intel class or the AMD class; with
        // no class required the vendor and features (checked above) decide.
        bool classRequired = (s.RequiredCpuType & 0xFFFF) != 0;
        // The AMD test keeps the byte in its place, as the type codes do. With 0x0203 required,
        // type 4 passes on 4 >= 3, and type 2 fails both 2 >= 3 and 2 >= 0x200.
        bool classMet = ((s.RequiredCpuType & 0xFF) && f.CpuType >= (s.RequiredCpuType & 0xFF)) ||
                        ((s.RequiredCpuType & 0xFF00) && f.CpuType >= (s.RequiredCpuType & 0xFF00));
        r.Verdict(!classRequired || classMet);
    }
    r.Done();
}

void CpuSpeedRow(ReportTarget& t, const SystemFacts& f) {
    uint32_t min = t.Settings->MinCpuMHz;
    Row r(t);
    r.Msg(34).Tab();
    // Speed 0 is treated as unknown: with a minimum set that is a warning, not a failure.
    if (f.CpuSpeed == 0) {
        r.Msg(kMsgUnknown).Tab();
        if (min == 0) r.Add("-\t").Msg(kMsgYes);
        else {
            r.Num(min).Add(" MHz\t-");
            Warn(t);
        }
    } else {
        r.Num(f.CpuSpeed).Add(" MHz\t");
        if (min == 0) r.Add("-\t").Msg(kMsgYes);
        else r.Num(min).Add(" MHz\t").Verdict(f.CpuSpeed >= min);
    }
    r.Done();
}

void CpuStep(ReportTarget& t, const SystemFacts& f) {
    uint32_t sel = t.Settings->CheckSelection;
    Put32(t.Results, kResCpuFeatures, f.CpuFeatures);
    Put32(t.Results, kResCpuVendor, f.CpuVendor);
    Put32(t.Results, kResCpuType, f.CpuType);
    Put32(t.Results, kResCpuSpeed, f.CpuSpeed);
    g_SystemValues.Store(kSysCpuType, (int32_t)f.CpuType);
    g_SystemValues.Store(kSysCpuFlags, (int32_t)f.CpuFeatures);
    if (sel & 0x8) g_SystemValues.Store(kSysCpuSpeed, (int32_t)f.CpuSpeed);
    if (sel & 0x4) CpuTypeRow(t, f);
    if (sel & 0x8) CpuSpeedRow(t, f);
}

// ------------------------------------------------------------ disks

void DiskRows(ReportTarget& t, const SystemFacts& f) {
    if (!f.DrivesKnown) {
        Warn(t);
        return;
    }
    ByteString size;
    FormatSizeWith(f.RequiredSpace, f.DecimalSeparator, size);
    uint32_t shortDrives = 0;
    for (uint32_t i = 0; i < f.DriveCount; i++)
        if (f.DriveFree[i] < f.RequiredSpace) shortDrives++;
    // The summary stands above the drive rows.
    Row sum(t);
    // One drive with enough room meets the check, and exactly the required space is enough. With
    // no drives at all, 0 != 0 is false and the row counts as a failure.
    sum.Msg(35).Add("\t\t").Add(size).Tab().Verdict(shortDrives != f.DriveCount).Done();
    for (uint32_t i = 0; i < f.DriveCount; i++) {
        Row r(t);
        ByteString free;
        FormatSizeWith(f.DriveFree[i], f.DecimalSeparator, free);
        r.Add("    ").Add(f.DriveRoots[i]).Tab().Add(free).Done();
    }
}

// ------------------------------------------------------------ DirectX, Java, .NET

void DirectXRow(ReportTarget& t, const SystemFacts& f) {
    // The halves lie the other way round in the two numbers: the fact has the major version in its
    // low half, the setting in its high half. 8.1 is 0x00010008 when found and 0x00080001 when
    // required.
    uint32_t major = f.DirectX & 0xFFFF, minor = f.DirectX >> 16;
    uint32_t min = t.Settings->MinDirectX, minMajor = min >> 16, minMinor = min & 0xFFFF;
    g_SystemValues.Store(kSysDirectXVer, (int32_t)SwapHalves(f.DirectX));
    Put16(t.Results, kResDirectXMajor, major);
    Put16(t.Results, kResDirectXMinor, minor);
    Row r(t);
    r.Msg(36).Tab();
    if (f.DirectX) {
        r.Num(major).Add(".").Num(minor);
        if (major == 9) r.Add(" ").Msg(37);
        r.Tab();
        if (min == 0) r.Add("-\t").Msg(kMsgYes);
        else r.Num(minMajor).Add(".").Num(minMinor).Tab().Verdict(
                 !(major < minMajor || (major == minMajor && minor < minMinor)));
    } else {
        r.Msg(38).Tab();
        if (min == 0) r.Add("-\t").Msg(kMsgYes);
        else r.Num(minMajor).Add(".").Num(minMinor).Tab().Verdict(false);
    }
    r.Done();
}

void JavaRow(ReportTarget& t, const SystemFacts& f) {
    ByteString found(f.Java), required(t.Settings->RequiredJava);
    Row r(t);
    r.Add("Java ").Msg(53).Add(":\t");
    // A text of "0" counts as no Java just like an empty one, and then a required version fails
    // without a comparison.
    bool none = found.Length == 0 || found.Equals("0", true);
    if (none) r.Msg(kMsgNone);
    else r.Add(found);
    r.Tab();
    if (required.Length) r.Add(required).Tab().Verdict(!none && CompareVersions(found.CStr(), required.CStr()) >= 0);
    else r.Msg(kMsgNone).Tab().Msg(kMsgYes);
    r.Done();
}

void DotNetRow(ReportTarget& t, const SystemFacts& f) {
    ByteString found(f.DotNet);
    uint32_t req = t.Settings->RequiredDotNet;
    Row r(t);
    r.Add(".NET Framework:\t");
    // The found column names the highest framework installed.
    const char* version = found.CStr();
    while (*version && (*version < '0' || *version > '9')) version++;
    // What stands before the first digit is passed over, so "v1.1" is shown and compared as "1.1";
    // a text without digits counts as none.
    if (found.Length && *version) r.Add(version);
    else r.Msg(kMsgNone);
    r.Tab();
    const char* required = req == 1 ? "1.0" : req == 2 ? "1.1" : nullptr;
    if (required) {
        bool met = found.Length && *version && CompareVersions(version, required) >= 0;
        r.Add(required).Tab().Verdict(met);
    } else {
        r.Msg(kMsgNone).Tab().Msg(kMsgYes);
    }
    r.Done();
}

// ------------------------------------------------------------ display modes, devices

void ModesRow(ReportTarget& t, const SystemFacts& f) {
    const SystemCheckSettings& s = *t.Settings;
    uint32_t w = 0, h = 0, d = 0;
    bool met = false;
    for (uint32_t i = 0; i < f.ModeCount; i++) {
        const DisplayMode& m = f.Modes[i];
        // A mode wider or taller than the best so far takes over with its own depth, even a lower
        // one: 800x600 at 32 followed by 1024x768 at 16 gives 1024x768 at 16.
        if (m.Width > w || m.Height > h) w = m.Width, h = m.Height, d = m.Depth;
        else if ((m.Width == w || m.Height == h) && m.Depth > d) d = m.Depth;
        // One single mode must satisfy all three minimums; the best size and depth kept above play
        // no part in the verdict.
        if (m.Width >= s.MinScreenWidth && m.Height >= s.MinScreenHeight && m.Depth >= s.MinColourDepth) met = true;
    }
    if (met) t.Results[kResModeMet] = 1;
    Put32(t.Results, kResBestDepth, d);
    Put32(t.Results, kResBestWidth, w);
    Put32(t.Results, kResBestHeight, h);
    Row r(t);
    r.Msg(39).Tab().Num(w).Add("x").Num(h).Add(" ").Num(d).Add(" ").Msg(47).Tab();
    if (s.MinScreenWidth && s.MinScreenHeight)
        r.Num(s.MinScreenWidth).Add("x").Num(s.MinScreenHeight).Add(" ").Num(s.MinColourDepth).Add(" ").Msg(47)
            .Tab().Verdict(met);
    else r.Add("-\t").Msg(kMsgYes);
    r.Done();
}

void DeviceRow(ReportTarget& t, int label, bool present, bool required) {
    Row r(t);
    r.Msg(label).Tab().Msg(present ? kMsgYes : kMsgNo).Tab().Msg(required ? kMsgYes : kMsgNo).Tab();
    r.Verdict(!(required && !present)).Done();
}

// ------------------------------------------------------------ machine, products

void MachineRows(ReportTarget& t, const SystemFacts& f) {
    AddReportRow(*t.Report, "");
    Row(t).Msg(43).Done();
    ByteString name(f.ComputerName);
    if (name.Length > 15) name.Resize(15);
    Row(t).Msg(44).Tab().Add(name).Done();
    Row(t).Msg(45).Tab().Add(f.UserName).Done();
    Row(t).Msg(46).Tab().Num(f.CurrentWidth).Add("x").Num(f.CurrentHeight).Add(" ").Num(f.CurrentDepth).Add(" ")
        .Msg(47).Done();
    g_SystemValues.Store(kSysCurXRes, (int32_t)f.CurrentWidth);
    g_SystemValues.Store(kSysCurYRes, (int32_t)f.CurrentHeight);
    g_SystemValues.Store(kSysCurBpp, (int32_t)f.CurrentDepth);
    Row(t).Msg(48).Add("\t").Num(f.Processors).Done();
    Put32(t.Results, kResAdapters, 0);
    for (uint32_t i = 0; i < f.AdapterCount && i < 8; i++) {
        const AdapterFacts& a = f.Adapters[i];
        // Rewritten in each pass, so it ends as the number of adapters reported, at most 8, and
        // stays 0 without any.
        Put32(t.Results, kResAdapters, i + 1);
        Row(t).Msg(49).Add(" ").Num(i + 1).Add(":\t").Add(a.Description).Done();
        uint32_t whole = (uint32_t)(a.VideoMemory >> 20);
        // Tenths are taken as hundreds of KB: 512 KB over gives 5. Up to 1023 KB can be left,
        // which gives 10, so the digit is held at 9 to stay one figure.
        uint32_t digit = (uint32_t)((a.VideoMemory & 0xFFFFF) / 1024 / 100);
        if (digit > 9) digit = 9;
        Row(t).Add("\t").Msg(50).Add(": ").Num(whole).Add(f.DecimalSeparator).Num(digit).Add(" MB").Done();
        Row third(t);
        if (a.HasDriver) third.Add("\t").Msg(51).Add(": ").Add(a.Driver);
        third.Done();
    }
}

void ProductRows(ReportTarget& t, const SystemFacts& f) {
    AddReportRow(*t.Report, "");
    ByteString head;
    head.Format(t.Text(52), t.VendorKeyName ? t.VendorKeyName : "");
    AddReportRow(*t.Report, head.CStr());
    for (uint32_t i = 0; i < f.ProductCount && i < 64; i++) {
        const ProductFacts& p = f.Products[i];
        Row r(t);
        r.Add(p.Name);
        if (p.Version.Length) r.Add(" ").Msg(53).Add(" ").Add(p.Version);
        if (p.Installed.Length) r.Add(", ").Msg(54).Add(": ").Add(p.Installed);
        r.Done();
    }
    if (f.ProductCount == 0) Row(t).Msg(kMsgNone).Done();
}

// Indexed by ReportStep, so the order must follow that enum. The processor step has two bits, 0xC,
// which CpuStep tests apart; a step with 0 cannot be chosen by the selection.
const uint32_t kStepBits[kStepCount] = {0x1, 0x2, 0xC, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800,
                                        0, 0x1000, 0x2000};

}  // namespace

uint32_t ReportCounter(const ReportTarget& t, uint32_t offset) { return Get32(t.Results, offset); }

void AddReportRow(ByteString& report, const char* row) {
    // The separator goes in front of a row, not behind it, so the report has no closing line
    // break. An empty row added to an empty report leaves no trace.
    if (report.Length) report.Append("\r\n");
    report.Append(row ? row : "");
}

uint32_t StepBit(ReportStep step) { return step >= 0 && step < kStepCount ? kStepBits[step] : 0; }

void AddStepRows(ReportTarget& t, ReportStep step, const SystemFacts& f) {
    uint32_t required = t.Settings->RequiredDevices;
    switch (step) {
        case kStepOs: OsRow(t, f); break;
        case kStepMemory: MemoryRow(t, f); break;
        case kStepCpu: CpuStep(t, f); break;
        case kStepDisk: DiskRows(t, f); break;
        case kStepDirectX: DirectXRow(t, f); break;
        case kStepJava: JavaRow(t, f); break;
        case kStepDotNet: DotNetRow(t, f); break;
        case kStepModes: ModesRow(t, f); break;
        case kStepWave: DeviceRow(t, 40, f.WaveDevices > 0, required & 0x2); break;
        case kStepMidi: DeviceRow(t, 41, f.MidiDevices > 0, required & 0x4); break;
        case kStepJoystick:
            DeviceRow(t, 42, f.Joystick, required & 0x1);
            t.Results[kResJoystickDone] = 1;
            break;
        case kStepMachine: MachineRows(t, f); break;
        case kStepProducts: ProductRows(t, f); break;
        default: break;
    }
}

void CollectReportRows(ReportTarget& t, const ReportSources& src, SystemFacts& facts) {
    uint32_t sel = t.Settings->CheckSelection;
    uint32_t n = 0;
    for (int b = 0; b < 31; b++) n += (sel >> b) & 1;
    // With nothing selected no fact is measured and no progress reported; the plugin's rows are
    // all that is added. The return also keeps n from being 0 in the division below.
    if (n == 0) {
        if (src.pluginRows) src.pluginRows(t, src.context);
        return;
    }
    uint32_t done = 0;
    for (int32_t i = 0; i < kStepCount; i++) {
        ReportStep step = (ReportStep)i;
        if (step == kStepPlugin) {
            if (src.pluginRows) src.pluginRows(t, src.context);
            continue;
        }
        if (sel & kStepBits[i]) {
            // A selected step is measured right before its rows are built, because the builders
            // take the facts as they find them.
            if (src.measure) src.measure(step, facts, src.context);
            AddStepRows(t, step, facts);
            done++;
        }
        if (src.progress) src.progress((int32_t)(done * 100 / n), src.context);
    }
}

ReportSummary SummaryFor(uint32_t failures, uint32_t warnings) {
    if (failures == 0 && warnings == 0) return {56, true, -1};
    if (failures == 0) return {58, false, 0x00FFFF};  // yellow
    if (warnings == 0) return {57, true, 0x0000FF};   // red
    return {59, true, 0x0000FF};
}

void LayoutSavedLine(const char* item, uint32_t length, ByteString& out) {
    // Columns where the second, third and fourth fields start, counted from 0: "RAM:" is followed
    // by 18 spaces to reach 22. A field that reaches or passes its stop gets no space, and the
    // next one follows directly.
    static const uint32_t kStops[] = {22, 54, 86};
    out.Clear();
    uint32_t i = 0, column = 0;
    for (;;) {
        uint32_t start = i;
        // The last column takes the whole rest, TABs included.
        while (i < length && (column == 3 || item[i] != '\t')) i++;
        out.AppendBytes(item + start, i - start);
        if (i >= length) break;
        i++;  // the TAB
        while (out.Length < kStops[column]) out.AppendByte(' ');
        // column cannot pass 3: there the scan runs to the end of the item, and the loop breaks
        // before kStops is read.
        column++;
    }
}

void SavedReportText(const ByteString& report, ByteString& out) {
    out.Clear();
    ByteString line;
    uint32_t start = 0;
    const char* text = (const char*)report.Data;
    // i runs one past the last character so that the final row, which has no CR LF behind it, is
    // written too. A lone CR stays part of its row.
    for (uint32_t i = 0; i <= report.Length; i++) {
        if (i < report.Length && !(text[i] == '\r' && i + 1 < report.Length && text[i + 1] == '\n')) continue;
        LayoutSavedLine(text ? text + start : "", i - start, line);
        out.Append(line);
        out.Append("\r\n");
        start = i + 2;
        i++;
    }
}

void ReportFileName(const char* folder, uint32_t n, ByteString& out) {
    out.Assign(folder ? folder : "");
    // An empty folder gets no backslash, so the name stays relative. "C:\Temp" and 3 give
    // C:\Temp\sysinfo3.txt, and an n of 0 leaves the number out.
    if (out.Length && out.Data[out.Length - 1] != '\\') out.AppendByte('\\');
    out.Append("sysinfo");
    if (n) out.Format("%d", (int32_t)n);
    out.Append(".txt");
}
