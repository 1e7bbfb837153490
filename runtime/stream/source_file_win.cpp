/*
 * Reads size, times and version data of a file and prepares target paths through the ANSI Win32
 * calls. Version data is optional: once the file has been opened, ReadSourceFileInfo returns true
 * whatever the later queries yield, and fields they do not fill stay 0.
 */
#include <windows.h>

#include <new>

#include "stream/source_file.h"
#include "fsutil/system_library.h"

static uint64_t Join(const FILETIME& t) { return (uint64_t)t.dwLowDateTime | (uint64_t)t.dwHighDateTime << 32; }

bool ReadSourceFileInfo(const char* path, SourceFileInfo& info) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    info = SourceFileInfo();
    info.size = GetFileSize(h, nullptr);
    FILETIME c, a, w;
    if (GetFileTime(h, &c, &a, &w)) {
        info.creationTime = Join(c);
        info.lastWriteTime = Join(w);
    }
    CloseHandle(h);
    uint32_t n = SystemGetFileVersionInfoSize(path, nullptr);
    if (n == 0) return true;
    uint8_t* block = new (std::nothrow) uint8_t[n];
    if (!block) return true;
    if (SystemGetFileVersionInfo(path, n, block)) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        uint32_t len = 0;
        if (SystemVerQueryValue(block, "\\", (void**)&fixed, &len) && fixed && len >= sizeof(*fixed)) {
            info.versionMS = fixed->dwFileVersionMS;
            info.versionLS = fixed->dwFileVersionLS;
        }
        DWORD* pairs = nullptr;
        // The length test ensures one whole DWORD pair before pairs[0] is read.
        if (SystemVerQueryValue(block, "\\VarFileInfo\\Translation", (void**)&pairs, &len) && pairs && len >= 4)
            info.translation = pairs[0];
    }
    delete[] block;
    return true;
}

void DeleteForReplace(const char* path) {
    DWORD a = GetFileAttributesA(path);
    // DeleteFileA fails on a read-only file, so that attribute is cleared first; the others are
    // kept.
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, a & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileA(path);
}

bool MakeFolderPath(const char* folder) {
    char path[MAX_PATH + 1];
    lstrcpynA(path, folder, sizeof(path));
    for (char* p = path + 3; *p; p++) {
        if (*p != '\\' && *p != '/') continue;
        char c = *p;
        *p = 0;
        // For C:\a\b this creates C:\a, and the call after the loop C:\a\b; failures, as for
        // existing folders, are left to the attribute check.
        CreateDirectoryA(path, nullptr);
        *p = c;
    }
    CreateDirectoryA(path, nullptr);
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
