// The program group folder: the programs folder (user's or all users') in
// its short form where the system gives one, and the program group name.
#include <windows.h>
#include <shlobj.h>

#include "engine/phases/shortcuts.h"
#include "foundation/state/setup_state.h"
#include "text/folder_values.h"
#include "text/variables.h"

typedef DWORD(WINAPI* GetShortPathNameWFn)(LPCWSTR, LPWSTR, DWORD);

// The short form of the folder through the wide-character functions, in the
// ANSI code page (at most 260 bytes with its NUL). False when the system
// lacks GetShortPathNameW or any step fails.
static bool ShortFolderWide(int csidl, char* out260) {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    GetShortPathNameWFn shortPath =
        kernel ? (GetShortPathNameWFn)(void*)GetProcAddress(kernel, "GetShortPathNameW") : nullptr;
    if (!shortPath) return false;
    WCHAR longPath[MAX_PATH] = {};
    if (!SpecialFolderPathWide(csidl, longPath)) return false;
    WCHAR shortForm[MAX_PATH] = {};
    DWORD n = shortPath(longPath, shortForm, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    return WideCharToMultiByte(CP_ACP, 0, shortForm, -1, out260, MAX_PATH, nullptr, nullptr) > 0;
}

static void AppendBackslashWhenMissing(ByteString& s) {
    if (s.Length == 0 || s.Data[s.Length - 1] != '\\') s.AppendByte('\\');
}

const ByteString& ProgramGroupFolder() {
    static ByteString folder;
    const bool allUsers = (g_Setup.Options & kOptAllUsersStartMenu) && g_Setup.IsNT;
    const int csidl = allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    char path[MAX_PATH] = {};
    if (!ShortFolderWide(csidl, path)) {
        path[0] = 0;
        if (!SpecialFolderPath(csidl, path)) path[0] = 0;
    }
    folder.Assign(path);
    AppendBackslashWhenMissing(folder);
    const char* group = GetVariableText("<ShortcutDir>");
    folder.Append(group ? group : "");
    AppendBackslashWhenMissing(folder);
    return folder;
}
