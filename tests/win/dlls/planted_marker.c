/* A stand-in for a planted DLL: copied under the name of a system DLL into
   a folder a program runs from. When any process loads it, DllMain writes
   "<its own path>.loaded" holding the path of the program that loaded it;
   the test looks for such files. It exports nothing: under Wine a missing
   import is bound to a stub, so the program still starts and the marker
   is written. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    char self[MAX_PATH + 8], program[MAX_PATH];
    HANDLE h;
    DWORD n, written;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    n = GetModuleFileNameA(module, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return TRUE;
    lstrcatA(self, ".loaded");
    n = GetModuleFileNameA(NULL, program, MAX_PATH);
    if (n >= MAX_PATH) n = 0;
    h = CreateFileA(self, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, program, n, &written, NULL);
        WriteFile(h, "\r\n", 2, &written, NULL);
        CloseHandle(h);
    }
    return TRUE;
}
