/* Test plug-in for the system information report: its SystemInformation
   export adds two rows to the list box it is handed and counts one failure
   and two warnings. Exit paths: none; it answers 1. */
#include <windows.h>
#include <stdint.h>

typedef LRESULT(WINAPI* SendFn)(HWND, UINT, WPARAM, LPARAM);

__declspec(dllexport) int32_t __stdcall SystemInformation(uint32_t listBox, uint32_t failures, uint32_t warnings) {
    HMODULE user = GetModuleHandleA("user32.dll");
    SendFn send = user ? (SendFn)GetProcAddress(user, "SendMessageA") : 0;
    if (!send || !listBox) return 0;
    send((HWND)(uintptr_t)listBox, LB_ADDSTRING, 0, (LPARAM) "Plug-in check\tfound\trequired\tNo");
    send((HWND)(uintptr_t)listBox, LB_ADDSTRING, 0, (LPARAM) "Second plug-in row");
    *(uint32_t*)(uintptr_t)failures += 1;
    *(uint32_t*)(uintptr_t)warnings += 2;
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
