/* A sample plug-in for Zelvan Installer.
 *
 * It shows the three things most plug-ins do:
 *   - keep the service table that AdvancedEntry receives;
 *   - check and change a wizard value in a hook (here: the destination
 *     folder must not be a drive root; EntryPoint7 adds a subfolder);
 *   - record what it creates, so that the uninstaller (and the rollback of
 *     a cancelled setup) removes it again.
 *
 * Build (mingw-w64, 32-bit):
 *   i686-w64-mingw32-gcc -shared -O2 -I../include sample_plugin.c \
 *       -o sample_plugin.dll -Wl,--kill-at -static-libgcc
 * and name the DLL in the project file: [resources] plugin = "sample_plugin.dll".
 */
#define ZELVAN_PLUGIN_EXPORTS
#include <windows.h>
#include <string.h>

#include "zelvan_plugin.h"

static ZelvanPluginServices* g_Services;

ZELVAN_EXPORT int32_t ZELVAN_CALL AdvancedEntry(ZelvanPluginServices* services) {
    g_Services = services;
    /* Remember in a variable that the plug-in runs; page texts can show
     * "<SamplePlugin>". */
    services->SetVariableText("<SamplePlugin>", "active");
    return ZELVAN_GO_ON;
}

/* Leaving the destination page. */
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint7(void* window, char* folder) {
    size_t n = strlen(folder);
    /* "C:\" or "C:": install into "C:\Sample" instead. The buffer holds
     * ZELVAN_BUFFER_SIZE bytes, NUL included. */
    if (n <= 3 && n >= 2 && folder[1] == ':') {
        folder[2] = '\\';
        folder[3] = 0;
        strcat(folder, "Sample");
    }
    if (g_Services && !g_Services->Silent && strlen(folder) > 200) {
        MessageBoxA((HWND)window, "Please choose a shorter folder.", "Sample plug-in", MB_OK | MB_ICONWARNING);
        return ZELVAN_STAY; /* the destination page is shown again */
    }
    return ZELVAN_GO_ON;
}

/* After the files are installed: write a small file of our own and record
 * it for the uninstaller. */
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint12(void* window) {
    char path[MAX_PATH];
    const char* dir;
    HANDLE h;
    (void)window;
    if (!g_Services) return ZELVAN_GO_ON;
    dir = g_Services->GetVariableText("<InstallDir>");
    if (!dir || strlen(dir) > MAX_PATH - 20) return ZELVAN_GO_ON;
    lstrcpyA(path, dir);
    lstrcatA(path, "\\sample.txt");
    h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(h, "written by the sample plug-in\r\n", 31, &written, NULL);
        CloseHandle(h);
        g_Services->AddUninstallFile(path);
    }
    return ZELVAN_GO_ON;
}
