// Test fixture: a program that crashes. It writes "fault_now.txt" beside
// itself (so a test sees that it ran) and then raises an access violation
// that nothing handles. Whether the system shows a fault box for it depends
// on the error mode it inherited.
#include <windows.h>

#include <cstring>

int main() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = std::strrchr(path, '\\');
    if (slash) lstrcpyA(slash + 1, "fault_now.txt");
    HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n;
        WriteFile(f, "ran\r\n", 5, &n, nullptr);
        CloseHandle(f);
    }
    *(volatile int*)nullptr = 1;
    return 0;
}
