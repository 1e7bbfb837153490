// The file-system steps of the removal: shared files, backups, files and
// directories.
#include <windows.h>

#include "foundation/run_log.h"
#include "fsutil/system_library.h"

#include "uninstaller/removal.h"

namespace {

const char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void ClearReadOnly(const char* path) {
    DWORD a = GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, a & ~(DWORD)FILE_ATTRIBUTE_READONLY);
}

// Version and last-write time of a file as a backup line compares them.
TargetState ReadTargetState(const char* path) {
    TargetState s;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return s;
    s.exists = true;
    s.lastWriteTime = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    uint32_t size = SystemGetFileVersionInfoSize(path, nullptr);
    if (!size) return s;
    ByteString block;
    block.Resize(size);
    VS_FIXEDFILEINFO* info = nullptr;
    uint32_t length = 0;
    if (SystemGetFileVersionInfo(path, size, block.Data) &&
        SystemVerQueryValue(block.Data, "\\", (void**)&info, &length) && info && length >= sizeof(*info)) {
        s.versionMS = info->dwFileVersionMS;
        s.versionLS = info->dwFileVersionLS;
    }
    return s;
}

// Calls the DllUnregisterServer export of a registered shared file. True
// when it was called and answered S_OK.
bool UnregisterServer(const char* path) {
    HMODULE m = (HMODULE)LoadLibraryBeside(path);
    if (!m) return false;
    typedef HRESULT(WINAPI * Unregister)();
    Unregister f = (Unregister)(void*)GetProcAddress(m, "DllUnregisterServer");
    bool ok = f && f() == S_OK;
    FreeLibrary(m);
    return ok;
}

// Copies `from` over `to`; when `to` is in use, the copy waits beside it
// and replaces it at the next restart. 1 copied, 2 scheduled, -1 failed.
int32_t CopyOrSchedule(const char* from, const char* to, RemovalReport& report) {
    ClearReadOnly(to);
    if (CopyFileA(from, to, FALSE)) return 1;
    ByteString folder = FolderOfPath(to);
    char temp[MAX_PATH];
    if (!GetTempFileNameA(folder.CStr(), "qzt", 0, temp)) return -1;
    if (CopyFileA(from, temp, FALSE) &&
        MoveFileExA(temp, to, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) {
        report.Scheduled(to);
        return 2;
    }
    DeleteFileA(temp);
    return -1;
}

bool IsBackupFolder(const ByteString& folder) {
    static const char kName[] = "\\Backup";
    uint32_t n = sizeof(kName) - 1;
    return folder.Length >= n &&
           ByteString::FromBytes(folder.Data + folder.Length - n, n).Equals(kName, false);
}

}  // namespace

void RemovalReport::Add(const char* kind, const char* what) {
    RunLogLine("not removed", kind, what);
    if (notRemoved.Length) notRemoved.Append("\r\n");
    notRemoved.Append(kind);
    notRemoved.Append(what);
    notRemovedCount++;
}

void RemovalReport::Refused(const char* kind, const char* what) {
    ByteString line("uninstall: refused ");
    line.Append(kind);
    line.Append(what);
    line.AppendByte('\n');
    OutputDebugStringA(line.CStr());
    RunLogLine("refused", kind, what);
    Add(kind, what);
}

// True (and reported) when the log's path `path` is not removed.
static bool RefusedPath(const char* path, RemovalReport& report) {
    if (IsRemovableLogPath(path)) return false;
    report.Refused("Not a plain absolute path (kept): ", path);
    return true;
}

void RemovalReport::Scheduled(const char* path) {
    RunLogLine("scheduled", "for the next restart:", path);
    scheduled.Add(path);
    scheduledCount++;
}

int32_t DeleteOrSchedule(const char* path, RemovalReport& report) {
    if (!Exists(path)) {
        RunLogLine("file", "already missing:", path);
        return 1;
    }
    ClearReadOnly(path);
    if (DeleteFileA(path) || !Exists(path)) {
        RunLogLine("file", "removed:", path);
        return 1;
    }
    DWORD error = GetLastError();
    if (MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        report.Scheduled(path);
        return 2;
    }
    RunLogError("file", path, error);
    return -1;
}

void RemoveSharedFiles(const StringList& shared, PathSet& handled, RemovalReport& report) {
    HKEY key = nullptr;
    if (shared.IsEmpty()) return;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) key = nullptr;
    for (const char* e = shared.First(); e; e = shared.Next(e)) {
        ByteString path;
        bool registered = ParseSharedEntry(e, path);
        if (!path.Length || handled.Contains(path.CStr())) continue;
        handled.Add(path.CStr());
        if (RefusedPath(path.CStr(), report)) continue;  // neither counted nor unregistered nor deleted
        if (!key) {  // cannot count: the file stays, it may serve others
            report.Add("Shared file (count not lowered): ", path.CStr());
            continue;
        }
        DWORD stored = 0, type = 0, size = sizeof(stored);
        if (RegQueryValueExA(key, path.CStr(), nullptr, &type, (BYTE*)&stored, &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof(stored))
            stored = 0;
        DWORD count = LowerSharedCount(stored);
        if (count) {
            RegSetValueExA(key, path.CStr(), 0, REG_DWORD, (const BYTE*)&count, sizeof(count));
            continue;
        }
        RegDeleteValueA(key, path.CStr());
        if (registered && Exists(path.CStr())) UnregisterServer(path.CStr());
        if (DeleteOrSchedule(path.CStr(), report) < 0) report.Add("File: ", path.CStr());
    }
    if (key) RegCloseKey(key);
}

void RestoreBackups(const StringList& backups, PathSet& handled, RemovalReport& report) {
    PathSet folders;
    for (const char* e = backups.First(); e; e = backups.Next(e)) {
        BackupLine line;
        if (ParseBackupLine(e, line) != 1) continue;  // not a backup line: nothing to restore
        if (RefusedPath(line.targetPath.CStr(), report) || RefusedPath(line.backupPath.CStr(), report)) continue;
        if (!Exists(line.backupPath.CStr())) continue;  // the copy is gone: the target is a plain file
        handled.Add(line.targetPath.CStr());
        if (ShouldRestoreBackup(line, ReadTargetState(line.targetPath.CStr())) &&
            CopyOrSchedule(line.backupPath.CStr(), line.targetPath.CStr(), report) < 0) {
            report.Add("Backup not restored: ", line.targetPath.CStr());
            continue;  // the copy stays: it is the only one left
        }
        if (DeleteOrSchedule(line.backupPath.CStr(), report) < 0) report.Add("File: ", line.backupPath.CStr());
        ByteString folder = FolderOfPath(line.backupPath.CStr());
        if (IsBackupFolder(folder) && !folders.Contains(folder.CStr())) folders.Add(folder.CStr());
    }
    for (uint32_t pos = 0; pos < folders.bytes.Length;) {
        const char* f = (const char*)folders.bytes.Data + pos;
        RemoveDirectoryA(f);  // only when empty; a folder left is reported by the directory step
        pos += lstrlenA(f) + 1;
    }
}

void RemoveFiles(const StringList& files, const PathSet& handled, const OwnFile& own, RemovalReport& report) {
    for (const char* e = files.First(); e; e = files.Next(e)) {
        if (handled.Contains(e) || own.path.Equals(e, false) || RefusedPath(e, report)) continue;
        if (DeleteOrSchedule(e, report) < 0) report.Add("File: ", e);
    }
}

// Removes the empty folder `d`. A folder that a program which has just
// ended still had as its current folder can stay held for a moment after
// its end (its last handles close after the wait on it returns, and more
// slowly on a loaded machine), so a held folder is tried again for up to a
// second; a folder with something in it, or none at all, is not.
static bool RemoveEmptyFolder(const char* d) {
    const DWORD kRetryMs = 50, kRetryFor = 1000;
    for (DWORD waited = 0;; waited += kRetryMs) {
        if (RemoveDirectoryA(d)) {
            RunLogLine("folder", "removed:", d);
            return true;
        }
        DWORD e = GetLastError();
        bool held = e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED || e == ERROR_LOCK_VIOLATION;
        if (!held || waited >= kRetryFor) return false;
        Sleep(kRetryMs);
    }
}

void RemoveDirectories(const StringList& directories, const OwnFile& own, RemovalReport& report) {
    for (const char* d = directories.First(); d; d = directories.Next(d)) {
        if (RefusedPath(d, report) || GetFileAttributesA(d) == INVALID_FILE_ATTRIBUTES) continue;
        if (RemoveEmptyFolder(d)) continue;
        if (PathIsUnder(own.path.CStr(), d)) continue;  // left to the clean-up after the end
        bool holdsScheduled = false;
        for (uint32_t pos = 0; pos < report.scheduled.bytes.Length && !holdsScheduled;) {
            const char* s = (const char*)report.scheduled.bytes.Data + pos;
            holdsScheduled = PathIsUnder(s, d);
            pos += lstrlenA(s) + 1;
        }
        if (holdsScheduled && MoveFileExA(d, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
            report.Scheduled(d);
            continue;
        }
        report.Add("Folder: ", d);
    }
}

ByteString OutermostFolderHolding(const StringList& directories, const char* ownPath) {
    ByteString best;
    for (const char* d = directories.First(); d; d = directories.Next(d))
        if (PathIsUnder(ownPath, d) && IsRemovableLogPath(d) && (!best.Length || lstrlenA(d) < (int)best.Length)) best.Assign(d);
    return best;
}
