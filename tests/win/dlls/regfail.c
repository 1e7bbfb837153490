/* A server whose DllRegisterServer fails (E_FAIL), for the registration
   phase's tests: a failing registration counts as a failure. */
#include <windows.h>

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) { return E_FAIL; }
