// The table of shared registry keys (protected_keys.h).
#include "uninstall/protected_keys.h"

namespace {

// Under HKCU, HKLM and each user's hive of HKU. Every key above an entry is
// an entry itself (a tree deleted above a shared key would take it along).
const char* const kSharedKeys[] = {
    "Software",
    "Software\\Classes",
    "Software\\Microsoft",
    "Software\\Microsoft\\Windows",
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Software\\Microsoft\\Windows NT",
    "Software\\Microsoft\\Windows NT\\CurrentVersion",
    "Software\\Policies",
    "Software\\Wow6432Node",
    "System",
    "System\\CurrentControlSet",
    "System\\CurrentControlSet\\Control",
    "System\\CurrentControlSet\\Services",
    "AppEvents",
    "Console",
    "Control Panel",
    "Environment",
    "Hardware",
    "Keyboard Layout",
    "Network",
    "Printers",
    "SAM",
    "Security",
    "Volatile Environment",
};

// Under HKCR, and under "Software\Classes" of the other roots: the classes
// that every file type and every COM server shares.
const char* const kSharedClasses[] = {
    "*", "AllFilesystemObjects", "AppID", "Applications", "CLSID", "Directory", "Drive", "exefile",
    "Folder", "Interface", "MIME", "SystemFileAssociations", "TypeLib",
};

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? (uint8_t)(c - 32) : c; }

// `parts` (n bytes) is the normal form of the key (no empty parts, one '\'
// between them). True when it is `entry`, letters compared without case.
bool SameKey(const char* parts, uint32_t n, const char* entry) {
    uint32_t i = 0;
    for (; i < n; i++)
        if (!entry[i] || Upper((uint8_t)parts[i]) != Upper((uint8_t)entry[i])) return false;
    return entry[i] == 0;
}

bool InTable(const char* const* table, uint32_t count, const char* prefix, const char* parts, uint32_t n) {
    uint32_t skip = 0;
    if (prefix) {  // the key must lie in the prefix folder: "Software\Classes\" + entry
        while (prefix[skip]) skip++;
        if (n <= skip + 1 || !SameKey(parts, skip, prefix) || parts[skip] != '\\') return false;
        skip++;
    }
    for (uint32_t i = 0; i < count; i++)
        if (SameKey(parts + skip, n - skip, table[i])) return true;
    return false;
}

bool SharedUnderUserRoot(const char* parts, uint32_t n) {
    return n == 0 || InTable(kSharedKeys, sizeof(kSharedKeys) / sizeof(kSharedKeys[0]), nullptr, parts, n) ||
           InTable(kSharedClasses, sizeof(kSharedClasses) / sizeof(kSharedClasses[0]), "Software\\Classes", parts, n);
}

}  // namespace

bool IsProtectedRegistryKey(uint32_t root, const char* path, uint32_t length) {
    // The normal form: empty parts dropped. Key paths are short (255 bytes
    // a name, 512 levels at most in a log); a longer one is no shared key.
    char parts[1024];
    uint32_t n = 0;
    for (uint32_t i = 0; i < length; i++) {
        if (path[i] == '\\' && (n == 0 || parts[n - 1] == '\\')) continue;
        if (n == sizeof(parts)) return false;
        parts[n++] = path[i];
    }
    if (n && parts[n - 1] == '\\') n--;
    if (root == 0x80000000u)
        return n == 0 || InTable(kSharedClasses, sizeof(kSharedClasses) / sizeof(kSharedClasses[0]), nullptr, parts, n);
    if (root == 0x80000001u || root == 0x80000002u) return SharedUnderUserRoot(parts, n);
    // HKU: the root, a user's hive, or a shared key inside one.
    uint32_t first = 0;
    while (first < n && parts[first] != '\\') first++;
    if (first >= n) return true;
    return SharedUnderUserRoot(parts + first + 1, n - first - 1);
}
