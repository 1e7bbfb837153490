// Test fixture: records how it was started.
//
// Appends two lines to "started.txt" beside the executable (or to the file
// that the environment variable RECORD_START_LOG names): "cmd=" and the
// exact command line, "cwd=" and the current folder. With "/sleep=N"
// anywhere in its command line it then waits N milliseconds before it ends
// (a program that runs for a while). Exit code 0.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main() {
    char log[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, log, MAX_PATH);
    char* slash = strrchr(log, '\\');
    if (slash) lstrcpyA(slash + 1, "started.txt");
    // A program run from a folder that is removed afterwards logs elsewhere.
    GetEnvironmentVariableA("RECORD_START_LOG", log, MAX_PATH);
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    const char* cmd = GetCommandLineA();
    HANDLE f = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n;
        const char* parts[] = {"cmd=", cmd, "\r\ncwd=", cwd, "\r\n"};
        for (const char* p : parts) WriteFile(f, p, lstrlenA(p), &n, nullptr);
        CloseHandle(f);
    }
    const char* sleep = strstr(cmd, "/sleep=");
    if (sleep) Sleep((DWORD)atoi(sleep + 7));
    return 0;
}
