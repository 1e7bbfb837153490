// The recording service of slot 4 (Windows). It stands in an object of its
// own: BackupReplacedFile belongs to the file installation.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "uninstall/log_services.h"

// From the file installation (engine/files/install_files.h).
bool BackupReplacedFile(const char* target, uint32_t versionMS, uint32_t versionLS, uint64_t lastWriteTime);

int32_t LOG_SERVICE BackupFile(const char* path) {
    if (!path || !path[0]) return -1;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -2;
    FILETIME written = {};
    GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    uint32_t ms = 0, ls = 0;
    if (GetFileVersion(path, &ms, &ls) != 1) ms = ls = 0;
    uint64_t time = ((uint64_t)written.dwHighDateTime << 32) | written.dwLowDateTime;
    BackupReplacedFile(path, ms, ls, time);
    return 1;
}
