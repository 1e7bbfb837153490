// Test fixture: a stand-in for the downloader of prerequisite installers.
//
//   copy_downloader.exe /download /local "LOCAL" /url "SOURCE" /program "TITLE"
//
// "Downloads" by copying the local file SOURCE to LOCAL. Appends
// "download=" and its exact command line to the file the environment
// variable RECORD_START_LOG names (when set). Exit code 0 when the copy was
// made, 2 when the arguments are wrong, 3 when SOURCE cannot be copied (the
// real downloader's failure: LOCAL is left missing).
#include <windows.h>

#include <cstring>

namespace {

// The quoted value after `switchName` in `cmd`, into `out`; false without one.
bool QuotedAfter(const char* cmd, const char* switchName, char* out, int capacity) {
    const char* at = strstr(cmd, switchName);
    if (!at) return false;
    at = strchr(at + lstrlenA(switchName), '"');
    if (!at) return false;
    const char* end = strchr(at + 1, '"');
    if (!end || end - at - 1 >= capacity) return false;
    memcpy(out, at + 1, end - at - 1);
    out[end - at - 1] = 0;
    return true;
}

}  // namespace

int main() {
    const char* cmd = GetCommandLineA();
    char log[MAX_PATH] = {};
    if (GetEnvironmentVariableA("RECORD_START_LOG", log, MAX_PATH)) {
        HANDLE f = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD n;
            const char* parts[] = {"download=", cmd, "\r\n"};
            for (const char* p : parts) WriteFile(f, p, lstrlenA(p), &n, nullptr);
            CloseHandle(f);
        }
    }
    char local[MAX_PATH], url[MAX_PATH], program[MAX_PATH];
    if (!strstr(cmd, "/download") || !QuotedAfter(cmd, "/local", local, MAX_PATH) ||
        !QuotedAfter(cmd, "/url", url, MAX_PATH) || !QuotedAfter(cmd, "/program", program, MAX_PATH))
        return 2;
    return CopyFileA(url, local, FALSE) ? 0 : 3;
}
