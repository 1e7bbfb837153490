// Loading system DLLs at run time from the system folder by full path.
#include <windows.h>

#include "foundation/byte_string.h"
#include "fsutil/system_library.h"

void* LoadSystemLibrary(const char* name) {
    char folder[MAX_PATH + 1];
    ZeroMemory(folder, sizeof(folder));
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return nullptr;
    ByteString path(folder);
    if (path.Data[path.Length - 1] != '\\') path.AppendByte('\\');
    path.Append(name);
    return LoadLibraryA(path.CStr());
}
