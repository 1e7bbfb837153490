// Test fixture: records the show command it was started with.
//
// Writes "show=N" to "show.txt" beside the executable: N is the wShowWindow
// of its start-up information when STARTF_USESHOWWINDOW is set, else -1.
// Exit code 0.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash) lstrcpyA(slash + 1, "show.txt");
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    char line[32];
    int n = snprintf(line, sizeof line, "show=%d", (si.dwFlags & STARTF_USESHOWWINDOW) ? (int)si.wShowWindow : -1);
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(f, line, (DWORD)n, &written, nullptr);
        CloseHandle(f);
    }
    return 0;
}
