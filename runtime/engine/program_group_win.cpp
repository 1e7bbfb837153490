// The program group folder: the programs folder (user's or all users') in
// its short form where the system gives one, and the program group name.
#include <windows.h>
#include <shlobj.h>

#include "engine/shortcuts.h"
#include "foundation/setup_state.h"
#include "text/variables.h"

typedef DWORD(WINAPI* GetShortPathNameWFn)(LPCWSTR, LPWSTR, DWORD);
typedef BOOL(WINAPI* PathFromIdListWFn)(LPCITEMIDLIST, LPWSTR);

// Asks the shell for the folder's item list and frees it with the shell's
// allocator after `convert` has turned it into a path.
template <typename Convert>
static bool WithItemList(int csidl, Convert convert) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items) return false;
    bool ok = convert(items);
    IMalloc* shellMalloc = nullptr;
    if (SUCCEEDED(SHGetMalloc(&shellMalloc))) {
        shellMalloc->Free(items);
        shellMalloc->Release();
    }
    return ok;
}

// The short form of the folder through the wide-character functions, in the
// ANSI code page (at most 260 bytes with its NUL). False when the system
// lacks them or any step fails.
static bool ShortFolderWide(int csidl, char* out260) {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    GetShortPathNameWFn shortPath =
        kernel ? (GetShortPathNameWFn)(void*)GetProcAddress(kernel, "GetShortPathNameW") : nullptr;
    PathFromIdListWFn toPath =
        shell ? (PathFromIdListWFn)(void*)GetProcAddress(shell, "SHGetPathFromIDListW") : nullptr;
    if (!shortPath || !toPath) return false;
    WCHAR longPath[MAX_PATH] = {};
    if (!WithItemList(csidl, [&](LPITEMIDLIST items) { return toPath(items, longPath) != FALSE; }))
        return false;
    WCHAR shortForm[MAX_PATH] = {};
    DWORD n = shortPath(longPath, shortForm, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    return WideCharToMultiByte(CP_ACP, 0, shortForm, -1, out260, MAX_PATH, nullptr, nullptr) > 0;
}

static bool FolderAnsi(int csidl, char* out260) {
    return WithItemList(csidl, [&](LPITEMIDLIST items) { return SHGetPathFromIDListA(items, out260) != FALSE; });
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
        if (!FolderAnsi(csidl, path)) path[0] = 0;
    }
    folder.Assign(path);
    AppendBackslashWhenMissing(folder);
    const char* group = GetVariableText("<ShortcutDir>");
    folder.Append(group ? group : "");
    AppendBackslashWhenMissing(folder);
    return folder;
}
