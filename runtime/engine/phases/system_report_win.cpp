// Measuring the system information report's facts on the system, the
// plug-in's rows through a list box, and the report's list box and file.
#include "engine/phases/system_report_win.h"

#include <windows.h>
#include <ddraw.h>
#include <mmsystem.h>

#include "engine/phases/system_report.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "fsutil/system_library.h"
#include "package/plugin.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/directx.h"
#include "sysinfo/prerequisite_detect.h"

namespace {

// Asked of QueryInterface in AdapterCallback. With its value defined here, the file needs no
// DirectX GUID library at link time.
const GUID kIID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
// Signatures for entry points looked up with GetProcAddress. Because nothing here imports ddraw or
// winmm directly, a machine lacking one of these libraries or exports still runs the check and
// merely gets fewer facts.
typedef HRESULT(WINAPI* DirectDrawCreateFn)(GUID*, LPDIRECTDRAW*, IUnknown*);
typedef HRESULT(WINAPI* DirectDrawEnumerateAFn)(LPDDENUMCALLBACKA, LPVOID);
typedef UINT(WINAPI* NumDevsFn)();
typedef MMRESULT(WINAPI* JoyGetPosFn)(UINT, LPJOYINFO);

// Plain function that fits ReportTarget::Text, since a member of g_Setup cannot be passed as that
// pointer. A missing text comes back as "".
const char* MessageText(int n) { return g_Setup.Message(n, ""); }

// ------------------------------------------------------------ the steps' facts

void MeasureOs(SystemFacts& f) {
    // The structure starts zeroed, so a failed GetVersionExA leaves platform and version numbers
    // at 0 with VersionKnown false. The size field has to be set before the call, or the call
    // fails.
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;  // 148 bytes
    f.VersionKnown = GetVersionExA(&v) != 0;
    f.Platform = v.dwPlatformId, f.Major = v.dwMajorVersion, f.Minor = v.dwMinorVersion, f.Build = v.dwBuildNumber;
    f.CsdKnown = false;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD value = 0, size = sizeof value, type = 0;
        // Known only when the read succeeds and delivers exactly four bytes. CsdVersion is stored
        // either way, so CsdKnown must be tested before it is used.
        f.CsdKnown = RegQueryValueExA(key, "CSDVersion", nullptr, &type, (BYTE*)&value, &size) == ERROR_SUCCESS &&
                     size == 4;
        f.CsdVersion = value;
        RegCloseKey(key);
    }
}

// Identity and feature bits are filled in whatever the selection; only the speed depends on bit
// 0x8 of CheckSelection. If IdentifyCpu returns anything but 1, all four identity values become 0,
// and vendor 0 also skips the speed, leaving it at 0, "not measured".
void MeasureCpu(SystemFacts& f) {
    uint32_t vendor = 0, type = 0, features = 0, ext = 0;
    if (IdentifyCpu(&vendor, &type, &features, &ext) != 1) vendor = type = features = ext = 0;
    f.CpuVendor = vendor, f.CpuType = type, f.CpuFeatures = features, f.CpuExtFeatures = ext;
    f.CpuSpeed = 0;
    if (!(g_Setup.Toc.SystemCheck.CheckSelection & 0x8) || vendor == 0) return;
    if (vendor == 1) {
        CpuSpeedResult r = MeasureCpuSpeed(type, features);
        // Cycles and microseconds both zero mean that no timing was obtained, so the speed stays 0
        // rather than taking the rounded figure.
        f.CpuSpeed = (r.cycles == 0 && r.microseconds == 0) ? 0 : r.mhzRounded;
    } else {
        f.CpuSpeed = EstimateCpuSpeed();
    }
}

void MeasureDisks(SystemFacts& f) {
    // A root such as "C:\" takes 4 bytes with its terminator, so 26 drives need 104 bytes plus one
    // for the closing empty string; 106 is enough.
    char roots[26 * 4 + 2] = {};
    DWORD n = GetLogicalDriveStringsA(sizeof roots, roots);
    // The call returns 0 on failure and the size it needs when the buffer is too small, so only a
    // length between the two means that the list is usable.
    f.DrivesKnown = n > 0 && n < sizeof roots;
    f.DriveCount = 0;
    f.RequiredSpace = g_Setup.RequiredSpaceTotal;
    // The roots lie one after another, each ended by a zero byte, with an empty string last. For
    // "C:\" the step is 3 + 1 = 4 bytes, which lands on the next root. Drives that are not fixed
    // are passed over without using a slot, so DriveRoots and DriveFree stay dense and share an
    // index.
    for (const char* root = roots; f.DrivesKnown && *root && f.DriveCount < 26; root += lstrlenA(root) + 1) {
        if (GetDriveTypeA(root) != DRIVE_FIXED) continue;
        f.DriveRoots[f.DriveCount] = root;
        f.DriveFree[f.DriveCount] = GetDiskSpace(root, 1);
        f.DriveCount++;
    }
}

void MeasureModes(SystemFacts& f) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    // Asking for index 0 makes Windows read and cache the display driver's mode list; calls with
    // higher indexes are answered from that cache.
    EnumDisplaySettingsA(nullptr, 0, &mode);  // mode 0 asked, not examined
    f.ModeCount = 0;
    // Ends at the first index Windows refuses or when the 256 slots are full. Mode i goes to slot
    // i - 1, because index 0 is not stored.
    for (DWORD i = 1; f.ModeCount < 256 && EnumDisplaySettingsA(nullptr, i, &mode); i++)
        f.Modes[f.ModeCount++] = {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

// The device counts, from the multimedia library of the system folder.
void MeasureDevices(ReportStep step, SystemFacts& f) {
    HMODULE winmm = (HMODULE)LoadSystemLibrary("winmm.dll");
    if (!winmm) return;
    if (step == kStepWave) {
        NumDevsFn count = (NumDevsFn)GetProcAddress(winmm, "waveOutGetNumDevs");
        f.WaveDevices = count ? count() : 0;
    } else if (step == kStepMidi) {
        NumDevsFn count = (NumDevsFn)GetProcAddress(winmm, "midiOutGetNumDevs");
        f.MidiDevices = count ? count() : 0;
    } else {
        JoyGetPosFn pos = (JoyGetPosFn)GetProcAddress(winmm, "joyGetPos");
        JOYINFO info = {};
        f.Joystick = pos && pos(0, &info) == JOYERR_NOERROR;
    }
    FreeLibrary(winmm);
}

struct AdapterWalk {
    SystemFacts* facts;
};

// One display adapter: its description, video memory and driver. Ends the
// walk when DirectDraw cannot be had for it.
BOOL WINAPI AdapterCallback(GUID* guid, LPSTR description, LPSTR, LPVOID context) {
    SystemFacts& f = *((AdapterWalk*)context)->facts;
    if (f.AdapterCount >= 8) return FALSE;
    HMODULE ddraw = (HMODULE)LoadSystemLibrary("DDRAW.DLL");
    DirectDrawCreateFn create = ddraw ? (DirectDrawCreateFn)GetProcAddress(ddraw, "DirectDrawCreate") : nullptr;
    LPDIRECTDRAW dd = nullptr;
    if (!create || FAILED(create(guid, &dd, nullptr)) || !dd) {
        if (ddraw) FreeLibrary(ddraw);
        return FALSE;
    }
    AdapterFacts& a = f.Adapters[f.AdapterCount];
    IDirectDraw4* dd4 = nullptr;
    DDDEVICEIDENTIFIER id = {};
    a.HasDriver = false;
    // An adapter without the IDirectDraw4 interface is still counted, with HasDriver false. Where
    // the interface exists but the identifier cannot be read, the walk ends instead.
    if (SUCCEEDED(dd->QueryInterface(kIID_IDirectDraw4, (void**)&dd4)) && dd4) {
        if (FAILED(dd4->GetDeviceIdentifier(&id, 0))) {
            dd4->Release();
            dd->Release();
            FreeLibrary(ddraw);
            return FALSE;
        }
        a.HasDriver = true;
        a.Driver.Assign(id.szDriver);
    }
    DDCAPS caps = {};
    caps.dwSize = sizeof caps;
    a.VideoMemory = SUCCEEDED(dd->GetCaps(&caps, nullptr)) ? caps.dwVidMemTotal : 0;
    a.Description.Assign(description ? description : "");
    f.AdapterCount++;
    // The interfaces go before the library, because their code lives in ddraw.
    if (dd4) dd4->Release();
    dd->Release();
    FreeLibrary(ddraw);
    return TRUE;
}

void MeasureMachine(SystemFacts& f) {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    f.ComputerName = GetComputerNameA(name, &size) ? name : "";
    char user[256] = {};
    size = sizeof user;
    f.UserName = GetUserNameA(user, &size) ? user : "";
    // These capabilities describe the screen the window is drawn on, not the window's own size.
    // Without a device context all three become 0.
    HWND window = (HWND)g_Setup.Window;
    HDC dc = GetDC(window);
    f.CurrentWidth = dc ? GetDeviceCaps(dc, HORZRES) : 0;
    f.CurrentHeight = dc ? GetDeviceCaps(dc, VERTRES) : 0;
    f.CurrentDepth = dc ? GetDeviceCaps(dc, BITSPIXEL) : 0;
    if (dc) ReleaseDC(window, dc);
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    f.Processors = info.dwNumberOfProcessors;
    // Reset before the early returns below, so that leaving without DirectDraw reports no adapters
    // instead of old ones.
    f.AdapterCount = 0;
    // DirectDraw is left alone at 4 bits per pixel (16 colours) or less, which includes the depth
    // of 0 set when no device context was available.
    if (f.CurrentDepth <= 4) return;
    HMODULE ddraw = (HMODULE)LoadSystemLibrary("DDRAW.DLL");
    if (!ddraw) return;
    DirectDrawEnumerateAFn enumerate = (DirectDrawEnumerateAFn)GetProcAddress(ddraw, "DirectDrawEnumerateA");
    AdapterWalk walk = {&f};
    if (enumerate) enumerate(AdapterCallback, &walk);
    FreeLibrary(ddraw);
}

// A non-empty REG_SZ value of at most 255 bytes, else "".
void ReadString(HKEY key, const char* name, ByteString& out) {
    char buffer[256] = {};
    // One byte less than the buffer is offered. Registry strings may be stored without a
    // terminator, and the zeroed last byte then ends the text.
    DWORD size = sizeof buffer - 1, type = 0;
    out.Clear();
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buffer, &size) == ERROR_SUCCESS && type == REG_SZ)
        out.Assign(buffer);
}

void MeasureProducts(SystemFacts& f) {
    f.ProductCount = 0;
    ByteString path("Software\\");
    path.Append(g_Setup.Toc.VendorKeyName);
    HKEY vendor;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.CStr(), 0, KEY_READ, &vendor) != ERROR_SUCCESS) return;
    // Stays 0 if the query fails, so the loop is skipped and no products are listed.
    DWORD subkeys = 0;
    RegQueryInfoKeyA(vendor, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    for (DWORD i = 0; i < subkeys && f.ProductCount < 64; i++) {
        char name[256] = {};
        if (RegEnumKeyA(vendor, i, name, sizeof name) != ERROR_SUCCESS) continue;
        HKEY product;
        if (RegOpenKeyExA(vendor, name, 0, KEY_READ, &product) != ERROR_SUCCESS) continue;
        // The slot is taken only once the product's key has opened, so a subkey that cannot be
        // read leaves no blank entry. A product lacking either value is still listed, with that
        // text empty.
        ProductFacts& p = f.Products[f.ProductCount++];
        p.Name.Assign(name);
        ReadString(product, "Version", p.Version);
        ReadString(product, "Installed", p.Installed);
        RegCloseKey(product);
    }
    RegCloseKey(vendor);
}

// File scope because DecimalSeparator keeps a pointer to this buffer rather than a copy; it has to
// live as long as the facts do.
char g_Separator[11] = ",";

// The measure callback of ReportSources: fills just the fields of the given step. kStepPlugin
// falls to the default, since its rows come from PluginRows.
void Measure(ReportStep step, SystemFacts& f, void*) {
    switch (step) {
        case kStepOs: MeasureOs(f); break;
        case kStepMemory: {
            MEMORYSTATUS m = {};
            m.dwLength = sizeof m;
            GlobalMemoryStatus(&m);
            f.RamBytes = m.dwTotalPhys;
            break;
        }
        case kStepCpu: MeasureCpu(f); break;
        case kStepDisk: MeasureDisks(f); break;
        case kStepDirectX: f.DirectX = DirectXVersion(); break;
        case kStepJava: DetectJavaVersion(f.Java); break;
        case kStepDotNet: DetectDotNetFramework(g_Setup.WindowsDir.CStr(), f.DotNet); break;
        case kStepModes: MeasureModes(f); break;
        case kStepWave:
        case kStepMidi:
        case kStepJoystick: MeasureDevices(step, f); break;
        case kStepMachine: MeasureMachine(f); break;
        case kStepProducts: MeasureProducts(f); break;
        default: break;
    }
}

// What one collection passes to its sources.
struct Collecting {
    HWND list;  // the page's list box, or null
    void (*progress)(int32_t, void*);
    void* context;
};

// Adapts the caller's callback to ReportSources, whose context is the Collecting record. It calls
// the pointer unchecked, which holds because CollectSystemReport installs this function only when
// a callback was given.
void Progress(int32_t percent, void* context) {
    Collecting* c = (Collecting*)context;
    c->progress(percent, c->context);
}

// The plug-in fills a list box with rows and two counters; its rows move
// into the report and leave the list box.
void PluginRows(ReportTarget& t, void* context) {
    HWND list = ((Collecting*)context)->list;
    bool own = !list;
    // With no page list box, a hidden one is created for the plug-in to write into and destroyed
    // at the end. LBS_HASSTRINGS makes it keep the texts, so they can be read back.
    if (own) list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    if (!list) return;
    uint32_t failures = 0, warnings = 0;
    // Rows already in the page's list box are neither copied nor deleted; the plug-in's rows are
    // taken to be those from this index on.
    int32_t before = (int32_t)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (before < 0) before = 0;
    CallSystemInformation((uint32_t)(uintptr_t)list, (uint32_t)(uintptr_t)&failures, (uint32_t)(uintptr_t)&warnings);
    uint8_t* r = t.Results;
    // The counters sit in the results block as four bytes, lowest first, and the plug-in's counts
    // are added to what earlier steps left there. A total of 300 is written back as 44, 1, 0, 0,
    // since 300 = 1 x 256 + 44.
    uint32_t f = (uint32_t)r[kResFailures] | r[kResFailures + 1] << 8 | r[kResFailures + 2] << 16 | (uint32_t)r[kResFailures + 3] << 24;
    uint32_t w = (uint32_t)r[kResWarnings] | r[kResWarnings + 1] << 8 | r[kResWarnings + 2] << 16 | (uint32_t)r[kResWarnings + 3] << 24;
    f += failures, w += warnings;
    for (int i = 0; i < 4; i++) r[kResFailures + i] = (uint8_t)(f >> (8 * i)), r[kResWarnings + i] = (uint8_t)(w >> (8 * i));
    int32_t count = (int32_t)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int32_t i = before; i < count; i++) {
        int32_t length = (int32_t)SendMessageA(list, LB_GETTEXTLEN, i, 0);
        if (length < 0) continue;
        ByteString line;
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra byte.
        // The second Resize cuts the line back to its real text.
        line.Resize((uint32_t)length + 1);
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)line.Data);
        line.Resize((uint32_t)lstrlenA((const char*)line.Data));
        AddReportRow(*t.Report, line.CStr());
    }
    // Deleted from the last row down, because each deletion shifts the rows after it. With before
    // = 2 and count = 5 the indexes go 4, 3, 2 and each still names the intended row.
    for (int32_t i = count - 1; i >= before; i--) SendMessageA(list, LB_DELETESTRING, i, 0);
    if (own) DestroyWindow(list);
}

}  // namespace

// Runs once: while SystemReportCollected is set, later calls return at once and neither their
// progress callback nor their list box is used. The flag is set before the work starts, so a call
// arriving during collection does not start a second one.
void CollectSystemReport(void (*progress)(int32_t, void*), void* context, WindowHandle listBox) {
    SetupState& s = g_Setup;
    if (s.SystemReportCollected) return;
    s.SystemReportCollected = true;
    s.SystemReport.Clear();
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, g_Separator, sizeof g_Separator - 1))
        lstrcpyA(g_Separator, ",");
    // Static because of its size: 256 modes, 64 products and the drive and adapter tables would
    // weigh heavily on the stack.
    static SystemFacts facts;
    facts.DecimalSeparator = g_Separator;
    ReportTarget t{&s.SystemReport, s.SystemCheckResults, &s.Toc.SystemCheck, s.Toc.VendorKeyName.CStr(),
                   MessageText};
    Collecting c = {(HWND)listBox, progress, context};
    ReportSources src{Measure, PluginRows, progress ? Progress : nullptr, &c};
    CollectReportRows(t, src, facts);
    RunLogNumber("system report", "failures", (int32_t)ReportCounter(t, kResFailures));
    RunLogNumber("system report", "warnings", (int32_t)ReportCounter(t, kResWarnings));
}

// Collects first if nobody has yet, without progress or a list box; otherwise it judges the report
// already made. One failure or one warning is enough for true.
bool SystemInfoToShow() {
    CollectSystemReport(nullptr, nullptr, nullptr);
    ReportTarget t{&g_Setup.SystemReport, g_Setup.SystemCheckResults, nullptr, nullptr, nullptr};
    return ReportCounter(t, kResFailures) > 0 || ReportCounter(t, kResWarnings) > 0;
}

void FillReportListBox(WindowHandle listBox) {
    HWND list = (HWND)listBox;
    if (!list) return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Tab stops count in quarters of the average character width, so the second, third and fourth
    // columns start near characters 16, 40 and 64. The list box needs the LBS_USETABSTOPS style
    // for them to work.
    INT stops[3] = {64, 160, 256};
    SendMessageA(list, LB_SETTABSTOPS, 3, (LPARAM)stops);
    ByteString& r = g_Setup.SystemReport;
    int32_t cursor = 0;
    ByteString line;
    while (r.HasMore(cursor)) {
        r.ReadLine(&cursor, line);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.CStr());
    }
}

void ReportSummaryText(ByteString& out, int32_t* colour) {
    ReportTarget t{&g_Setup.SystemReport, g_Setup.SystemCheckResults, nullptr, nullptr, nullptr};
    ReportSummary s = SummaryFor(ReportCounter(t, kResFailures), ReportCounter(t, kResWarnings));
    out.Clear();
    const char* text = g_Setup.Message(s.Message, "");
    // Only a message marked Formatted is used as a format string, with the product name as its
    // argument. Others are appended as they stand, so a percent sign in them stays literal.
    if (s.Formatted) out.Format(text, g_Setup.Toc.AppName.CStr());
    else out.Append(text);
    if (colour) *colour = s.Colour;
}

bool SaveSystemReport(WindowHandle owner, ByteString* savedPath) {
    ByteString text, name;
    SavedReportText(g_Setup.SystemReport, text);
    // The user's documents folder: a restricted user can write there.
    ByteString& folder = g_Setup.MyDocumentsDir;
    uint32_t n = 0;
    // n++ hands over the old value, so the names tried are sysinfo.txt, sysinfo1.txt, sysinfo2.txt
    // and so on. If the first two exist, the loop ends with sysinfo2.txt in name.
    do ReportFileName(folder.CStr(), n++, name);
    while (FileExists(name.CStr()) && n < 100000);
    // An empty folder counts as failure before any write is tried; otherwise the name would point
    // to the root of the current drive.
    bool ok = folder.Length && text.SaveToFile(name.CStr()) == 1;
    RunLogLine("system report", ok ? "saved to" : "cannot be saved to", name.CStr());
    // On failure the caller's path is emptied, so it never names a report that was not written.
    if (savedPath) savedPath->Assign(ok ? name : ByteString());
    if (!ok) {
        ShowError(owner, g_Setup.Message(61, "The system information report could not be saved."), nullptr);
        return false;
    }
    ByteString told;
    told.Format(g_Setup.Message(62, "The system information report was saved to %s."), name.CStr());
    ShowMessage(owner, told.CStr(), nullptr, kMbOk);
    return true;
}
