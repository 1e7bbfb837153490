// The ten system values that conditions can name as operands, and their
// process-wide cache.
//
// The hardware values (processor, screen, memory, DirectX) are measured at
// their first use and kept for the process: however many records test them,
// the device contexts, the memory status, the processor timing and the
// DirectX probe run at most once. The system report measures the speed and
// the DirectX version anew and stores its results with Store, so a condition
// evaluated after the report sees the report's values.
//
// <LanguageID> and <OSBuild> are read from the global state at every use:
// they cost nothing, and the language can still change on the language page
// after a first condition was evaluated.
#pragma once

#include <cstdint>

enum : int32_t {
    kSysCpuSpeed = 0,   // "<CPUSpeed>"   MHz, EstimateCpuSpeed
    kSysCpuType,        // "<CPUType>"    type code of IdentifyCpu
    kSysCpuFlags,       // "<CPUFlags>"   feature flags (measured with the type)
    kSysLanguageId,     // "<LanguageID>" g_Setup.LanguageId
    kSysOsBuild,        // "<OSBuild>"    low 16 bits of the build number
    kSysCurXRes,        // "<CurXRes>"    HORZRES of the main window's DC
    kSysCurYRes,        // "<CurYRes>"    VERTRES
    kSysCurBpp,         // "<CurBPP>"     BITSPIXEL
    kSysRam,            // "<RAM>"        physical memory in MB, rounded up to even
    kSysDirectXVer,     // "<DirectXVer>" major << 16 | minor
    kSystemValueCount
};

// The id of an operand text that names a system value (exact, case-
// sensitive), or -1.
int32_t FindSystemValue(const char* name);
const char* SystemValueName(int32_t id);

struct SystemValues {
    uint8_t Known[kSystemValueCount] = {};
    int32_t Value[kSystemValueCount] = {};
    // The measuring function; MeasureSystemValue unless a test puts its own.
    // It may Store further values measured together (the flags with the type).
    int32_t (*Measure)(int32_t id, SystemValues* cache) = nullptr;

    // The value, measured at its first use. `id` must be a valid id.
    int32_t Get(int32_t id);
    // Fills (or overwrites) the cached value.
    void Store(int32_t id, int32_t value);
    // Empties the cache (tests).
    void Forget();
};

extern SystemValues g_SystemValues;

// Measures one hardware value on this machine (Windows: system_values_win.cpp;
// the host build has no machine to inspect and gives 0).
int32_t MeasureSystemValue(int32_t id, SystemValues* cache);

// <RAM> from the total physical memory in bytes: MB (bytes >> 20), rounded
// up to an even number.
int32_t RamMegabytesEven(uint64_t totalBytes);
// <DirectXVer> from DirectXVersion (minor in the high half, major in the
// low half): the two halves exchanged. The exchange is its own inverse.
uint32_t SwapHalves(uint32_t v);
// The DirectXVersion number (major in the low half), shared with the
// prerequisite step through the same cache slot.
uint32_t CachedDirectXVersion();
