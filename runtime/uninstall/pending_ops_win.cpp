/*
 * Cancels a deletion planned for the next restart, in the registry or in wininit.ini depending on
 * g_Setup.IsNT. Either way the whole data is read, a portable helper takes the matching entry out,
 * and the result is stored only when something was taken out.
 */
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "uninstall/pending_ops.h"

static const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
static const char kPendingValue[] = "PendingFileRenameOperations";

void RemovePendingOperation(const char* source, const char* target) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0, size = 0;
    // The query without a buffer only asks for the size; an empty value has nothing to remove.
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size) {
        ByteString value;
        value.Resize(size);
        if (RegQueryValueExA(key, kPendingValue, nullptr, &type, value.Data, &size) == ERROR_SUCCESS) {
            // The second query may deliver fewer bytes than the first announced; the rest must not
            // be parsed as pairs.
            value.Resize(size);
            ByteString kept;
            if (FilterPendingPairs(value, source, target, kept) > 0) {
                // The filter ends its result with a closing NUL even when no pair stays, so one
                // byte means empty.
                if (kept.Length > 1)
                    RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, kept.Data, kept.Length);
                else
                    RegDeleteValueA(key, kPendingValue);
            }
        }
    }
    RegCloseKey(key);
}

// The 95 family: the first "NUL=<short path>" line of wininit.ini.
static void CancelWininitDelete(const char* path) {
    char dir[MAX_PATH];
    UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, and the buffer then holds no path.
    if (n == 0 || n >= MAX_PATH) return;
    ByteString ini(dir);
    if (ini.Data[ini.Length - 1] != '\\') ini.AppendByte('\\');
    ini.Append("wininit.ini");
    ByteString text;
    if (text.LoadFileRange(ini.CStr(), 0, 0) != 1 || text.Length == 0) return;
    char shortPath[260] = {};
    GetShortPathNameA(path, shortPath, sizeof(shortPath));
    ByteString line("NUL=");
    line.Append(shortPath);
    if (RemoveFirstLine(text, line.CStr())) text.SaveToFile(ini.CStr());
}

void CancelPendingDelete(const char* path) {
    if (!path || !path[0]) return;
    if (g_Setup.IsNT)
        RemovePendingOperation(path, nullptr);
    else
        CancelWininitDelete(path);
}
