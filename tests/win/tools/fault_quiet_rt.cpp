// Test fixture: a program that crashes after EndQuietlyOnFault, as a silent
// setup or uninstaller would. It writes "fault_quiet.txt" beside itself
// (so a test sees that it ran) and then raises an access violation that
// nothing handles. Expected: no box, exit code 0xC0000005.
#include <windows.h>

#include <cstring>

#include "fsutil/system_library.h"

int main() {
    EndQuietlyOnFault();
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    if (slash) lstrcpyA(slash + 1, "fault_quiet.txt");
    HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n;
        WriteFile(f, "ran\r\n", 5, &n, nullptr);
        CloseHandle(f);
    }
    *(volatile int*)nullptr = 1;
    return 0;
}
