/*
 * Starts an uninstaller as a child process, waits for it while the window messages keep flowing,
 * and passes on its exit code. It also locates the installed product's uninstaller through the
 * registry or the Windows folder. SetAsideUninstaller uses that lookup and leaves the backup's
 * path in g_Setup.SavedUninstaller, from which a rollback copies the file back.
 */
#include <windows.h>

#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "uninstall/uninstaller_run.h"

static bool PathExists(const char* path) { return path && path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void FormatSilentUninstallCommand(ByteString& out, const char* path) {
    out.Clear();
    out.Format("\"%s\" ", path);
    out.Append("/SILENT /NOREMOVE");
}

// Waits for the process, dispatching one message each time messages arrive.
// False when the queue reports the end of the application.
static bool WaitDispatching(HANDLE process) {
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1) return true;  // ended, or the wait failed
        MSG msg;
        // May find nothing, since messages sent by other threads are delivered inside the call
        // itself; the loop then waits again.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage((int)msg.wParam);  // the loop that owns the queue still sees it
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

int32_t RunUninstaller(const char* path, const char* switches, uint32_t creationFlags) {
    if (!PathExists(path)) return -1;
    ByteString folder(path);
    uint32_t slash = folder.FindLast("\\", 0, true);
    // "C:\App\Uninstaller.exe" leaves "C:\App". Without a backslash the child gets no folder of
    // its own and starts in the current directory.
    if (slash != kNotFound) folder.Resize(slash);
    ByteString command;
    command.Format("\"%s\" ", path);
    command.Append(switches);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // The child reads the marker: a setup's uninstaller answers in the
    // setup's convention (1 removed, 0 not), whatever its build options.
    SetEnvironmentVariableA(kSetupCallerVariable, "1");
    BOOL started = CreateProcessA(nullptr, command.CStr(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                                  slash != kNotFound && folder.Length ? folder.CStr() : nullptr, &si, &pi);
    // The child received its copy of the environment when it was created; removing the variable
    // now keeps it from later child processes.
    SetEnvironmentVariableA(kSetupCallerVariable, nullptr);
    if (!started) {
        RunLogError("uninstaller", command.CStr(), GetLastError());
        return -1;
    }
    CloseHandle(pi.hThread);
    bool ended = WaitDispatching(pi.hProcess);
    if (!ended) {
        // Closing the handle does not end the uninstaller; it runs on, and its file is left alone.
        CloseHandle(pi.hProcess);
        return -2;
    }
    Sleep(50);
    DWORD code = 1;
    // An unreadable exit code counts as 1, so the file is deleted below in that case too.
    if (!GetExitCodeProcess(pi.hProcess, &code)) code = 1;
    CloseHandle(pi.hProcess);
    if (g_RunLog.File) {
        command.Append(" - exit code");
        RunLogNumber("uninstaller", command.CStr(), (int32_t)code);
    }
    if (code == 1) DeleteFileA(path);
    return (int32_t)code;
}

int32_t RunUninstallerSilently(const char* path) { return RunUninstaller(path, "/SILENT /NOREMOVE", 0); }

bool FindInstalledUninstaller(char* buffer260) {
    const Toc& toc = g_Setup.Toc;
    if (toc.ProductSubkey.Length) {
        HKEY key;
        ByteString subkey(toc.ProductSubkey);
        if (RegOpenKeyExA((HKEY)(uintptr_t)toc.ProductRoot, subkey.CStr(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            char value[260] = {};
            // One byte less than the buffer, so the zeroed last byte ends the string even if the
            // stored value has no NUL.
            DWORD size = sizeof(value) - 1, type = 0;
            LONG r = RegQueryValueExA(key, "Uninstaller", nullptr, &type, (BYTE*)value, &size);
            RegCloseKey(key);
            // A value naming a file that is gone falls through to the Windows folder.
            if (r == ERROR_SUCCESS && PathExists(value)) {
                lstrcpynA(buffer260, value, 260);
                return true;
            }
        }
    }
    char dir[260] = {};
    GetWindowsDirectoryA(dir, sizeof(dir));
    ByteString path(dir);
    // The Windows folder ends in a backslash only when it is a drive's root. "C:\Windows" and the
    // product name "Demo" give "C:\Windows\Demo Uninstaller.exe".
    if (!path.Length || path.Data[path.Length - 1] != '\\') path.AppendByte('\\');
    path.Append(toc.AppName);
    path.Append(" Uninstaller.exe");
    lstrcpynA(buffer260, path.CStr(), 260);
    return true;
}

void SetAsideUninstaller() {
    char path[260];
    FindInstalledUninstaller(path);
    if (!PathExists(path)) return;
    g_Setup.SavedUninstaller = path;
    g_Setup.SavedUninstaller.Append(".bak");
    // FALSE lets the copy replace a .bak left from before. The copy must come before the deletion,
    // which removes its source.
    CopyFileA(path, g_Setup.SavedUninstaller.CStr(), FALSE);
    DeleteFileA(path);
}
