// A stand-in uninstaller for the uninstall-log tests. It records what it was
// started with and what it carries, next to itself, then exits:
//   <exe>.cmdline  its command line
//   <exe>.cwd      its current directory
//   <exe>.copy     a byte copy of its own file (executable, log, size word)
// With ZELVAN_PROBE_DIR set they go into that folder instead, named after
// its file name (the setup runs it from its private folder, which goes at
// the setup's end).
// The exit code is the number in "probe_exit.txt" in its folder, else 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

static void WriteText(const char* path, const char* text) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    WriteFile(h, text, lstrlenA(text), &put, nullptr);
    CloseHandle(h);
}

int main() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char records[2 * MAX_PATH];
    lstrcpyA(records, self);
    char dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ZELVAN_PROBE_DIR", dir, MAX_PATH);
    const char* name = strrchr(self, '\\');
    if (n && n < MAX_PATH && name) wsprintfA(records, "%s%s", dir, name);
    char out[2 * MAX_PATH + 16];
    wsprintfA(out, "%s.cmdline", records);
    WriteText(out, GetCommandLineA());
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    wsprintfA(out, "%s.cwd", records);
    WriteText(out, cwd);
    wsprintfA(out, "%s.copy", records);
    CopyFileA(self, out, FALSE);

    int code = 1;
    char folder[MAX_PATH];
    lstrcpyA(folder, self);
    char* slash = strrchr(folder, '\\');
    if (slash) {
        lstrcpyA(slash + 1, "probe_exit.txt");
        FILE* f = fopen(folder, "r");
        if (f) {
            if (fscanf(f, "%d", &code) != 1) code = 1;
            fclose(f);
        }
    }
    return code;
}
