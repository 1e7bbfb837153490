// Kept files: copies of existing INI and text files for the abort path.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "text/value_format.h"
#include "uninstall/kept_files.h"

namespace {

bool InList(const StringList& list, const char* path) {
    for (const char* e = list.First(); e; e = list.Next(e))
        if (lstrcmpiA(e, path) == 0) return true;
    return false;
}

// Writes what the system's profile cache holds for `path` to the file.
void FlushProfile(const char* path) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path); }

}  // namespace

int KeepFileCopy(const char* path) {
    SetupState& s = g_Setup;
    // Every entry of a file asks again: the short list of kept files first,
    // before the look-up of the file and the walk of the run's file list.
    if (!path || !path[0] || InList(s.KeptOriginals, path)) return 0;
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    if (InList(s.Uninstall.fileList, path)) return 0;
    FlushProfile(path);
    char copy[260];
    MakeTempFileName(copy, ".kept");
    if (!CopyFileA(path, copy, TRUE)) {
        OutputDebugStringA("setup: no copy kept of ");
        OutputDebugStringA(path);
        OutputDebugStringA("\n");
        return -1;
    }
    if (AddLogEntry(s.KeptOriginals, path) != 1) {
        DeleteFileA(copy);
        return -1;
    }
    AddLogEntry(s.KeptCopies, copy);
    return 1;
}

void RestoreKeptFiles() {
    SetupState& s = g_Setup;
    const char* copy = s.KeptCopies.First();
    for (const char* f = s.KeptOriginals.First(); f && copy; f = s.KeptOriginals.Next(f)) {
        FlushProfile(f);
        DWORD a = GetFileAttributesA(f);
        if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(f, a & ~FILE_ATTRIBUTE_READONLY);
        if (CopyFileA(copy, f, FALSE)) {
            if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(f, a);
            DeleteFileA(copy);  // a copy that could not be put back stays for the user
        }
        copy = s.KeptCopies.Next(copy);
    }
    s.KeptOriginals.Clear();
    s.KeptCopies.Clear();
}

void DeleteKeptFiles() {
    SetupState& s = g_Setup;
    for (const char* c = s.KeptCopies.First(); c; c = s.KeptCopies.Next(c)) DeleteFileA(c);
    s.KeptOriginals.Clear();
    s.KeptCopies.Clear();
}
