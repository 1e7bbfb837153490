// Measuring the hardware system values on Windows.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/directx.h"
#include "sysinfo/system_values.h"

namespace {

// Type and flags together; both 0 without CPUID.
void MeasureCpuTypeAndFlags(SystemValues* cache) {
    uint32_t vendor = 0, type = 0, features = 0, ext = 0;
    if (IdentifyCpu(&vendor, &type, &features, &ext) != 1) type = features = 0;
    cache->Store(kSysCpuType, static_cast<int32_t>(type));
    cache->Store(kSysCpuFlags, static_cast<int32_t>(features));
}

// The three screen values from one device context of the main window (the
// screen while there is none yet); 0 when no context can be had.
void MeasureScreen(SystemValues* cache) {
    HWND window = static_cast<HWND>(g_Setup.Window);
    HDC dc = GetDC(window);
    int x = 0, y = 0, bpp = 0;
    if (dc) {
        x = GetDeviceCaps(dc, HORZRES);
        y = GetDeviceCaps(dc, VERTRES);
        bpp = GetDeviceCaps(dc, BITSPIXEL);
        ReleaseDC(window, dc);
    }
    cache->Store(kSysCurXRes, x);
    cache->Store(kSysCurYRes, y);
    cache->Store(kSysCurBpp, bpp);
}

// Total physical memory in bytes: GlobalMemoryStatusEx where the system has
// it (2000 and later; it sees past 4 GB), else GlobalMemoryStatus.
uint64_t TotalPhysicalBytes() {
    typedef BOOL(WINAPI * StatusExFn)(MEMORYSTATUSEX*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    StatusExFn statusEx = kernel ? reinterpret_cast<StatusExFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GlobalMemoryStatusEx"))) : nullptr;
    if (statusEx) {
        MEMORYSTATUSEX m;
        m.dwLength = sizeof m;
        if (statusEx(&m)) return m.ullTotalPhys;
    }
    MEMORYSTATUS s;
    s.dwLength = sizeof s;
    GlobalMemoryStatus(&s);
    return s.dwTotalPhys;
}

}  // namespace

// Contract: see system_values.h. Values measured together are stored
// together; the asked one is returned.
int32_t MeasureSystemValue(int32_t id, SystemValues* cache) {
    switch (id) {
        case kSysCpuSpeed:
            return static_cast<int32_t>(EstimateCpuSpeed());
        case kSysCpuType:
        case kSysCpuFlags:
            MeasureCpuTypeAndFlags(cache);
            return cache->Value[id];
        case kSysCurXRes:
        case kSysCurYRes:
        case kSysCurBpp:
            MeasureScreen(cache);
            return cache->Value[id];
        case kSysRam:
            return RamMegabytesEven(TotalPhysicalBytes());
        case kSysDirectXVer:
            return static_cast<int32_t>(SwapHalves(DirectXVersion()));
        default:
            return 0;
    }
}
