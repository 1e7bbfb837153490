// The system-value names and cache.
#include "sysinfo/system_values.h"

#include <cassert>
#include <cstring>

#include "foundation/state/setup_state.h"

SystemValues g_SystemValues;

namespace {

// The position in this table is the id, so the order must follow the enum in system_values.h; a
// new value needs its entry in both at the same place.
const char* const kNames[kSystemValueCount] = {
    "<CPUSpeed>", "<CPUType>", "<CPUFlags>", "<LanguageID>", "<OSBuild>",
    "<CurXRes>",  "<CurYRes>", "<CurBPP>",   "<RAM>",        "<DirectXVer>",
};

}  // namespace

int32_t FindSystemValue(const char* name) {
    for (int32_t i = 0; i < kSystemValueCount; ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

const char* SystemValueName(int32_t id) {
    assert(id >= 0 && id < kSystemValueCount);
    return kNames[id];
}

// Contract: see system_values.h. Language and build are live; the rest is
// measured once.
int32_t SystemValues::Get(int32_t id) {
    assert(id >= 0 && id < kSystemValueCount);
    // These two return before the cache is looked at, so a value stored under their ids is not
    // seen here.
    if (id == kSysLanguageId) return static_cast<int32_t>(g_Setup.LanguageId);
    if (id == kSysOsBuild) return static_cast<int32_t>(g_Setup.OsVersion.Build & 0xFFFF);
    // A separate flag is needed because 0 is also a valid measured result.
    if (!Known[id]) {
        int32_t v = (Measure ? Measure : MeasureSystemValue)(id, this);
        Store(id, v);
    }
    return Value[id];
}

void SystemValues::Store(int32_t id, int32_t value) {
    assert(id >= 0 && id < kSystemValueCount);
    Value[id] = value;
    Known[id] = 1;
}

void SystemValues::Forget() {
    std::memset(Known, 0, sizeof Known);
    std::memset(Value, 0, sizeof Value);
}

int32_t RamMegabytesEven(uint64_t totalBytes) {
    uint64_t mb = totalBytes >> 20;
    // 255 MB becomes 256; an even amount stays as it is.
    if (mb & 1) ++mb;
    return static_cast<int32_t>(mb);
}

uint32_t SwapHalves(uint32_t v) { return (v << 16) | (v >> 16); }

// The cache holds 8.1 as 0x00080001; swapping back gives 0x00010008, the form PrerequisiteMissing
// takes apart.
uint32_t CachedDirectXVersion() {
    return SwapHalves(static_cast<uint32_t>(g_SystemValues.Get(kSysDirectXVer)));
}
