// Windows side of the placeholder passes' system queries.
#include <windows.h>

#include "text/text_platform.h"

// Both queries treat a null or empty path as a failure and leave the last word to the system.
bool ShortPathOf(const char* path, ByteString& out) {
    out.Clear();
    if (!path || !path[0]) return false;
    char buffer[MAX_PATH];
    ZeroMemory(buffer, sizeof(buffer));
    DWORD n = GetShortPathNameA(path, buffer, MAX_PATH);
    // A result of MAX_PATH or more is a required size, not a written path.
    if (n == 0 || n >= MAX_PATH) return false;
    out.Assign(buffer);
    return true;
}

bool PathExists(const char* path) {
    return path && path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
