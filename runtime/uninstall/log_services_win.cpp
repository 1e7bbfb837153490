// The recording services of slots 3 and 5 (Windows).
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "uninstall/log_services.h"

uint32_t RaiseSharedCount(const char* path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    DWORD count = 0, type = 0, size = sizeof(count);
    // Type and size are checked as well, because a 3-byte binary value would also be read without
    // an error; such a count restarts at 0 and is stored as 1.
    if (RegQueryValueExA(key, path, nullptr, &type, (BYTE*)&count, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof(count))
        count = 0;
    count++;
    RegSetValueExA(key, path, 0, REG_DWORD, (const BYTE*)&count, sizeof(count));
    RegCloseKey(key);
    return count;
}

int32_t LOG_SERVICE AddSharedFile(const char* path) {
    if (!path || !path[0]) return -1;
    // 0 stands for a key that could not be opened; returning here keeps an uncounted path out of
    // sharedList.
    if (!RaiseSharedCount(path)) return -2;
    AddLogEntry(g_Setup.Uninstall.sharedList, path);
    return 1;
}

int32_t LOG_SERVICE CreateUninstallDirectory(const char* path) {
    if (!path || !path[0]) return -1;
    return CreateDirectoryPath(path, true) ? 1 : -2;
}
