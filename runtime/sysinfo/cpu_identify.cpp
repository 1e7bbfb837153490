// The vendor and type tables of processor identification.
#include <cstring>

#include "sysinfo/cpu_info.h"

namespace {

struct VendorRow {
    const char* text;
    uint32_t code;
};
const VendorRow kVendors[] = {
    {"GenuineIntel", kCpuVendorIntel},
    {"AuthenticAMD", kCpuVendorAmd},
    {"CyrixInstead", kCpuVendorCyrix},
};

uint32_t Family(uint32_t signature) { return (signature >> 8) & 0xF; }
uint32_t Model(uint32_t signature) { return (signature >> 4) & 0xF; }

// One row: vendor, family (or kAny), model (or kAny), type. The first
// matching row wins; the last row of each vendor catches the rest.
const uint32_t kAny = 0xFFFFFFFFu;
const uint32_t kFunction2 = 0xFFFFFFFEu;  // type decided by CPUID function 2
struct TypeRow {
    uint32_t vendor, family, model, type;
};
const TypeRow kTypes[] = {
    {kCpuVendorIntel, 4, kAny, kCpuType486},
    {kCpuVendorIntel, 5, kAny, kCpuTypePentium},
    {kCpuVendorIntel, 6, 1, kCpuTypePentiumPro},
    {kCpuVendorIntel, 6, 3, kCpuTypePentiumII},
    {kCpuVendorIntel, 6, 4, kCpuTypePentiumII},
    {kCpuVendorIntel, 6, 5, kFunction2},
    {kCpuVendorIntel, 6, 6, kCpuTypeCeleron},
    {kCpuVendorIntel, 6, kAny, kCpuTypePentiumIII},
    {kCpuVendorIntel, kAny, kAny, kCpuTypePentium4},
    {kCpuVendorAmd, 5, 8, kCpuTypeK6_2},
    {kCpuVendorAmd, 5, 9, kCpuTypeK6_3},
    {kCpuVendorAmd, 5, kAny, kCpuTypeK5},
    {kCpuVendorAmd, 6, 3, kCpuTypeAthlonVariant},
    {kCpuVendorAmd, 6, 7, kCpuTypeAthlonVariant},
    {kCpuVendorAmd, kAny, kAny, kCpuTypeAthlon},
};

const TypeRow* FindType(uint32_t vendor, uint32_t signature) {
    for (const TypeRow& r : kTypes) {
        if (r.vendor != vendor) continue;
        if (r.family != kAny && r.family != Family(signature)) continue;
        if (r.model != kAny && r.model != Model(signature)) continue;
        return &r;
    }
    return nullptr;
}

}  // namespace

// Contract: see cpu_info.h. Byte-for-byte comparison; unknown gives 0.
uint32_t CpuVendorFromString(const char vendor[12]) {
    for (const VendorRow& v : kVendors)
        if (std::memcmp(vendor, v.text, 12) == 0) return v.code;
    return kCpuVendorNone;
}

bool CpuTypeNeedsFunction2(uint32_t vendor, uint32_t signature) {
    const TypeRow* r = FindType(vendor, signature);
    return r && r->type == kFunction2;
}

// Contract: see cpu_info.h. Cyrix is decided by bits 8..15 of the signature;
// Intel family 6 model 5 by the low byte of EDX of function 2 (0x40: Celeron).
uint32_t CpuTypeCode(uint32_t vendor, uint32_t signature, uint32_t function2Edx) {
    if (vendor == kCpuVendorCyrix)
        return ((signature >> 8) & 0xFF) == 0x06 ? kCpuTypeCyrix6 : kCpuTypeCyrixOther;
    const TypeRow* r = FindType(vendor, signature);
    if (!r) return 0;
    if (r->type == kFunction2)
        return (function2Edx & 0xFF) == 0x40 ? kCpuTypeCeleron : kCpuTypePentiumII;
    return r->type;
}
