// The folder values at start-up and the special-folder lookups.
#include <windows.h>
#include <shlobj.h>

#include "foundation/state/setup_state.h"
#include "fsutil/system_library.h"
#include "text/folder_values.h"
#include "text/source_readers.h"
#include "text/value_format.h"
#include "text/variables.h"
#include "sysinfo/admin_check.h"

// HKEY_LOCAL_MACHINE as a plain number, the form in which ReadRegistryValue is given its root
// here.
static const uint32_t kHklm = 0x80000002u;
static const char* const kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
static const char* const kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Shell Folders value names: per user (HKCU) and all users (HKLM).
struct ShellFolderName {
    int csidl;
    HKEY root;
    const char* value;
};
// A CSIDL that is not listed here is looked up through the shell alone.
static const ShellFolderName kShellFolderNames[] = {
    {CSIDL_PROGRAMS, HKEY_CURRENT_USER, "Programs"},
    {CSIDL_PERSONAL, HKEY_CURRENT_USER, "Personal"},
    {CSIDL_STARTUP, HKEY_CURRENT_USER, "Startup"},
    {CSIDL_STARTMENU, HKEY_CURRENT_USER, "Start Menu"},
    {CSIDL_DESKTOPDIRECTORY, HKEY_CURRENT_USER, "Desktop"},
    {CSIDL_FONTS, HKEY_CURRENT_USER, "Fonts"},
    {CSIDL_COMMON_STARTMENU, HKEY_LOCAL_MACHINE, "Common Start Menu"},
    {CSIDL_COMMON_PROGRAMS, HKEY_LOCAL_MACHINE, "Common Programs"},
    {CSIDL_COMMON_STARTUP, HKEY_LOCAL_MACHINE, "Common Startup"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, HKEY_LOCAL_MACHINE, "Common Desktop"},
};

// The first row with the CSIDL decides. False means only that the registry gave no answer;
// SpecialFolderPath then asks the shell.
static bool ShellFolderFromRegistry(int csidl, char* buffer) {
    for (const ShellFolderName& f : kShellFolderNames) {
        if (f.csidl != csidl) continue;
        HKEY key;
        if (RegOpenKeyExA(f.root, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        // The buffer must hold MAX_PATH bytes, as its size is not passed in; the last byte is
        // forced to NUL after the query.
        DWORD size = MAX_PATH;
        DWORD type = 0;
        LONG r = RegQueryValueExA(key, f.value, nullptr, &type, (BYTE*)buffer, &size);
        RegCloseKey(key);
        buffer[MAX_PATH - 1] = 0;
        // An empty value counts as not found, so that the shell still gets its turn.
        return r == ERROR_SUCCESS && buffer[0];
    }
    return false;
}

// The shell allocates item lists with its own allocator, so they must go back through that one and
// not through free or delete. The allocator interface is counted and is released as well.
static void FreeItemList(LPITEMIDLIST list) {
    IMalloc* malloc = nullptr;
    if (SUCCEEDED(SHGetMalloc(&malloc)) && malloc) {
        malloc->Free(list);
        malloc->Release();
    }
}

bool SpecialFolderPath(int csidl, char* buffer) {
    if (ShellFolderFromRegistry(csidl, buffer)) return true;
    // A failed registry attempt may have left bytes in the buffer; they must not pass for a path
    // if the shell fails too.
    buffer[0] = 0;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return false;
    BOOL ok = SHGetPathFromIDListA(list, buffer);
    // Freed before the result is looked at, so that success and failure both release the list.
    FreeItemList(list);
    if (!ok) buffer[0] = 0;
    return ok != FALSE;
}

typedef BOOL(WINAPI* PathFromIdListW)(LPCITEMIDLIST, LPWSTR);

bool SpecialFolderPathWide(int csidl, wchar_t* buffer) {
    buffer[0] = 0;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return false;
    // The wide function is looked up at run time, so a system without it makes this call return
    // false instead of keeping the program from starting.
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    if (!shell) shell = (HMODULE)LoadSystemLibrary("SHELL32.DLL");
    PathFromIdListW convert =
        shell ? (PathFromIdListW)(void*)GetProcAddress(shell, "SHGetPathFromIDListW") : nullptr;
    bool ok = convert && convert(list, buffer);
    FreeItemList(list);
    if (!ok) buffer[0] = 0;
    return ok;
}

void SetFolderValue(char* path, ByteString& longValue, ByteString* shortValue) {
    size_t n = lstrlenA(path);
    // "C:\Windows\" becomes "C:\Windows" and a root "C:\" becomes "C:". The caller's buffer is
    // changed too.
    if (n && path[n - 1] == '\\') path[n - 1] = 0;
    longValue.Assign(path);
    if (!shortValue) return;
    char shortPath[MAX_PATH];
    ZeroMemory(shortPath, sizeof(shortPath));
    DWORD got = path[0] ? GetShortPathNameA(path, shortPath, MAX_PATH) : 0;
    // 0 means failure, for instance because the folder does not exist; a result of MAX_PATH or
    // more is the size needed, not a path. Both store an empty short form.
    if (got == 0 || got >= MAX_PATH) shortPath[0] = 0;
    shortValue->Assign(shortPath);
}

// Both divisions round down, so a day counts once it is complete: 1439 minutes give 0, 1440 give
// 1.
uint32_t DaysSince2000(uint32_t minutes) { return minutes / 60u / 24u; }

// Special folders in the order they are filled.
struct SpecialFolderStep {
    int csidl;      // for the NT family
    // Differs from `csidl` only in the CSIDL_COMMON rows, where the 95 family gets the user's own
    // folder in place of the one for all users.
    int csidl9x;    // for the 95 family
    ByteString SetupState::*longValue;
    ByteString SetupState::*shortValue;  // null: no short form
};
static const SpecialFolderStep kSpecialFolders[] = {
    {CSIDL_PROGRAMS, CSIDL_PROGRAMS, &SetupState::ProgramsDir, &SetupState::ShortProgramsDir},
    {CSIDL_STARTUP, CSIDL_STARTUP, &SetupState::StartUpDir, &SetupState::ShortStartUpDir},
    {CSIDL_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY, &SetupState::DesktopDir,
     &SetupState::ShortDesktopDir},
    {CSIDL_FONTS, CSIDL_FONTS, &SetupState::FontDir, nullptr},
    {CSIDL_STARTMENU, CSIDL_STARTMENU, &SetupState::StartMenuDir, &SetupState::ShortStartMenuDir},
    {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS, &SetupState::ProgramsDirNt, nullptr},
    {CSIDL_COMMON_STARTUP, CSIDL_STARTUP, &SetupState::StartUpDirNt, nullptr},
    {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY, &SetupState::DesktopDirNt, nullptr},
    {CSIDL_COMMON_STARTMENU, CSIDL_STARTMENU, &SetupState::StartMenuDirNt, nullptr},
    {CSIDL_PERSONAL, CSIDL_PERSONAL, &SetupState::MyDocumentsDir, nullptr},
};

// Program Files and Common Files: the registry value, else the fixed texts.
static void FolderFromCurrentVersion(const char* value, ByteString& longValue,
                                     ByteString& shortValue, const char* longFallback,
                                     const char* shortFallback) {
    ByteString data;
    if (ReadRegistryValue(kHklm, kCurrentVersion, value, &data) == 1) {
        char path[MAX_PATH];
        ZeroMemory(path, sizeof(path));
        // Clipped to 259 bytes, so that the last byte of the cleared buffer remains as the NUL.
        uint32_t n = data.Length < MAX_PATH - 1 ? data.Length : MAX_PATH - 1;
        CopyMemory(path, data.Data, n);
        SetFolderValue(path, longValue, &shortValue);
        return;
    }
    // Both forms are fixed texts and skip SetFolderValue, so they are stored even when no such
    // folder exists.
    longValue.Assign(longFallback);
    shortValue.Assign(shortFallback);
}

typedef UINT(WINAPI* FolderQuery)(LPSTR, UINT);

// GetTempPathA takes its size before its buffer, the reverse of the other two queries; this
// adapter lets all three share one table.
static UINT WINAPI TempPathQuery(LPSTR buffer, UINT size) { return GetTempPathA(size, buffer); }

void InitFolderValues() {
    SetupState& s = g_Setup;
    char path[MAX_PATH];
    for (const SpecialFolderStep& f : kSpecialFolders) {
        ZeroMemory(path, sizeof(path));
        // The result can be ignored: on failure the path is left empty, and an empty value is
        // stored.
        SpecialFolderPath(s.IsNT ? f.csidl : f.csidl9x, path);
        SetFolderValue(path, s.*f.longValue, f.shortValue ? &(s.*f.shortValue) : nullptr);
    }
    FolderFromCurrentVersion("ProgramFilesDir", s.ProgramFilesDir, s.ShortProgramFilesDir,
                             "C:\\Program Files", "C:\\Progra~1");
    FolderFromCurrentVersion("CommonFilesDir", s.CommonFilesDir, s.ShortCommonFilesDir,
                             "C:\\Program Files\\Common Files", "C:\\Progra~1\\Common~1");

    struct {
        FolderQuery query;
        ByteString* longValue;
        ByteString* shortValue;
    } systemFolders[] = {
        {GetWindowsDirectoryA, &s.WindowsDir, &s.ShortWindowsDir},
        {GetSystemDirectoryA, &s.SystemDir, &s.ShortSystemDir},
        {TempPathQuery, &s.TempDir, &s.ShortTempDir},
    };
    for (auto& f : systemFolders) {
        ZeroMemory(path, sizeof(path));
        // A result of MAX_PATH or more is the size needed, and the buffer then holds no usable
        // path. On a result of 0 the path is still empty from the clearing above.
        if (f.query(path, MAX_PATH) >= MAX_PATH) path[0] = 0;
        SetFolderValue(path, *f.longValue, f.shortValue);
    }

    s.SystemDrive.Clear();
    // Needs SystemDir, so it must follow the loop above. "C:\Windows\System32" gives "C:"; without
    // a system folder the drive stays empty.
    if (s.SystemDir.Length) {
        s.SystemDrive.AppendByte(s.SystemDir.Data[0]);
        s.SystemDrive.AppendByte(':');
    }

    s.DateText.Clear();
    // The first call, with size 0, only asks for the length including the NUL; the second writes
    // the text. If either fails, the date stays empty.
    int size = GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, nullptr, 0);
    if (size > 0) {
        ByteString date;
        date.Resize((uint32_t)size + 1);
        if (GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, nullptr, nullptr,
                           (char*)date.Data, size) > 0)
            s.DateText.Assign((const char*)date.CStr());
    }

    uint32_t days = DaysSince2000(MinutesSinceYear(2000));
    // The cast cannot overflow: the largest 32-bit minute count, 4294967295, is 2982616 days.
    AppendNumberVariable("<DS2000>", (int32_t)days, FormatUnsigned(days).CStr());
    AppendNumberVariable("<IsAdmin>", IsAdministrator() ? 1 : 0);
}
