// Version comparison and the prerequisite decisions (portable).
#include "sysinfo/versions.h"


namespace {

const uint32_t kNumberCap = 999999999u;

// Reads the next number of `p` (skipping what is not a digit); false when
// there is none. `p` moves past it.
bool NextNumber(const char*& p, uint32_t* out) {
    while (*p && (*p < '0' || *p > '9')) p++;
    if (!*p) return false;
    uint32_t n = 0;
    for (; *p >= '0' && *p <= '9'; p++) n = n > kNumberCap / 10 ? kNumberCap : n * 10 + (uint32_t)(*p - '0');
    *out = n > kNumberCap ? kNumberCap : n;
    return true;
}

bool SameText(const char* a, const char* b) {
    for (; *a && *a == *b; a++, b++) {
    }
    return *a == *b;
}

// Required texts looked up in a table (exact text): its version, or null.
struct RequiredRow {
    const char* given;
    const char* required;
};
const char* Lookup(const RequiredRow* rows, uint32_t count, const char* given) {
    for (uint32_t i = 0; i < count; i++)
        if (SameText(rows[i].given, given)) return rows[i].required;
    return nullptr;
}

// The viewer's versions and the hhctrl.ocx file version each needs.
const RequiredRow kHtmlHelp[] = {
    {"1.0", "4.72.7290"},  {"1.1", "4.72.7323"},  {"1.1a", "4.72.7325"}, {"1.1b", "4.72.8164"},
    {"1.2", "4.73.8252"},  {"1.21", "4.73.8412"}, {"1.21a", "4.73.8474"}, {"1.22", "4.73.8561"},
    {"1.3", "4.74.8702"},  {"1.31", "4.74.8793"}, {"1.32", "4.74.8875"}, {"1.33", "4.74.9273"},
};
// The data access components' versions and the "FullInstallVer" each needs.
const RequiredRow kDataAccess[] = {
    {"2.5", "2.50.4403.12"}, {"2.6", "2.60.6526.3"}, {"2.7", "2.70.9001.0"}, {"2.8", "2.80.1022.3"},
};
// The DirectX versions a package can ask for.
const RequiredRow kDirectX[] = {{"7.0", "7.0"}, {"8.0", "8.0"}, {"8.1", "8.1"}, {"9.0", "9.0"}};

// "MAJOR.MINOR.BUILD" of a 64-bit file version (the revision is not compared).
void FileVersionText(uint64_t v, char* out) {
    uint32_t parts[3] = {(uint32_t)(v >> 48), (uint32_t)(v >> 32) & 0xFFFF, (uint32_t)(v >> 16) & 0xFFFF};
    char* p = out;
    for (int i = 0; i < 3; i++) {
        char digits[8];
        int n = 0;
        uint32_t x = parts[i];
        do digits[n++] = (char)('0' + x % 10), x /= 10;
        while (x);
        while (n) *p++ = digits[--n];
        if (i < 2) *p++ = '.';
    }
    *p = 0;
}

}  // namespace

int32_t CompareVersions(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        uint32_t x = 0, y = 0;
        bool hasX = NextNumber(a, &x), hasY = NextNumber(b, &y);
        if (!hasX && !hasY) return 0;
        if (x != y) return x < y ? -1 : 1;  // a missing number is 0
    }
}

bool HasVersionNumber(const char* text) {
    uint32_t n;
    return text && NextNumber(text, &n);
}

bool PrerequisiteMissing(uint32_t kind, const char* required, const PrerequisiteFacts& facts) {
    if (!required) required = "";
    switch (kind) {
    case kPrereqDotNet:
        // No framework folder is missing; else the highest must reach the
        // required version ("1.0" is met by any).
        return !HasVersionNumber(facts.DotNet) || CompareVersions(facts.DotNet, required) < 0;
    case kPrereqJava:
        return !HasVersionNumber(facts.Java) || CompareVersions(facts.Java, required) < 0;
    case kPrereqHtmlHelp: {
        const char* need = Lookup(kHtmlHelp, sizeof(kHtmlHelp) / sizeof(kHtmlHelp[0]), required);
        if (!need) return false;  // any other text asks for 0.0.0, which every file meets
        char have[40];
        FileVersionText(facts.HtmlHelp, have);
        return CompareVersions(have, need) < 0;
    }
    case kPrereqDataAccess: {
        const char* need = Lookup(kDataAccess, sizeof(kDataAccess) / sizeof(kDataAccess[0]), required);
        if (!HasVersionNumber(facts.DataAccess)) return true;
        return need && CompareVersions(facts.DataAccess, need) < 0;
    }
    case kPrereqDirectX: {
        const char* need = Lookup(kDirectX, sizeof(kDirectX) / sizeof(kDirectX[0]), required);
        if (!need) return false;  // 0.0
        uint32_t major = facts.DirectX & 0xFFFF, minor = facts.DirectX >> 16;
        uint32_t needMajor = (uint32_t)(need[0] - '0'), needMinor = (uint32_t)(need[2] - '0');
        return major < needMajor || (major == needMajor && minor < needMinor);
    }
    default:
        return false;
    }
}

void KeepHighestFramework(const char* folderName, char* best, uint32_t capacity) {
    if (!folderName || folderName[0] == '.' || !HasVersionNumber(folderName) || capacity == 0) return;
    if (best[0] && CompareVersions(folderName, best) <= 0) return;
    uint32_t i = 0;
    for (; folderName[i] && i + 1 < capacity; i++) best[i] = folderName[i];
    best[i] = 0;
}
