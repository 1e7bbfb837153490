/* A self-registering server for the uninstaller's tests: DllRegisterServer
   creates HKCU\Software\ZelvanRegServer with a value naming this DLL, and
   DllUnregisterServer deletes that key again. */
#include <windows.h>

static HINSTANCE g_Module;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) g_Module = module;
    return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
    char path[MAX_PATH];
    HKEY key;
    DWORD n = GetModuleFileNameA(g_Module, path, MAX_PATH);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZelvanRegServer", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                        NULL) != ERROR_SUCCESS)
        return E_FAIL;
    RegSetValueExA(key, "Server", 0, REG_SZ, (const BYTE*)path, n + 1);
    RegCloseKey(key);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) {
    return RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZelvanRegServer") == ERROR_SUCCESS ? S_OK : E_FAIL;
}
