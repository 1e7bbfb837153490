// RollBack: the abort path's undoing of the installation so far.
#include <windows.h>

#include "foundation/file_io.h"
#include "foundation/setup_state.h"
#include "uninstall/kept_files.h"
#include "uninstall/uninstaller_run.h"
#include "uninstall/uninstall_log.h"

static void DeleteRecordedFiles() {
    StringList& files = g_Setup.Uninstall.fileList;
    for (const char* f = files.First(); f; f = files.Next(f)) {
        DWORD a = GetFileAttributesA(f);
        if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(f, a & ~FILE_ATTRIBUTE_READONLY);
        DeleteFileA(f);
    }
    StringList& dirs = g_Setup.Uninstall.directoryList;
    for (const char* d = dirs.Last(); d; d = dirs.Previous(d)) RemoveDirectoryA(d);
}

// Writes the rollback log into the extracted uninstaller, runs it and
// deletes it. Nothing is run when that file cannot be opened or is empty.
static void RunRollbackLog() {
    UninstallLog& u = g_Setup.Uninstall;
    ByteString extracted(u.extractedUninstaller);
    if (!extracted.Length) return;
    FileHandle f = FileOpenReadWrite(extracted.CStr());
    if (!f) return;
    uint32_t size = FileSize(f);
    if (size == 0 || size == INVALID_FILE_SIZE) {
        FileClose(f);
        return;
    }
    u.omitUninstallRoot = 1;
    ByteString log;
    BuildLogText(log);
    uint8_t word[4] = {(uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16), (uint8_t)(size >> 24)};
    bool written = FileSeek(f, size) && FileWrite(f, log.Data, log.Length) == (int32_t)log.Length &&
                   FileWrite(f, word, 4) == 4;
    FileClose(f);
    if (written) RunUninstallerSilently(extracted.CStr());
    DeleteFileA(extracted.CStr());
}

// A failure inside the rollback (out of memory while building the log) ends
// in the exit path again: that inner call does nothing.
static bool g_RollingBack = false;

static void RollBackOnce();

void RollBack() {
    if (g_RollingBack) return;
    g_RollingBack = true;
    RollBackOnce();
    RestoreKeptFiles();  // last: nothing after it can change the files again
    g_RollingBack = false;
}

static void RollBackOnce() {
    TakeOverCreatedFolders();
    UninstallLog& u = g_Setup.Uninstall;
    SetCurrentDirectoryA("c:\\");
    // What was merged into an earlier uninstaller (a reinstallation, an
    // update) is undone with the rest, and that uninstaller's log is put
    // back as it was: the earlier installation stays as before.
    TakeBackMergedEntries();
    if ((g_Setup.Toc.PackageKind & kKindUpdate) || (g_Setup.Options & kOptNoUninstaller)) {
        if (!u.logWritten) DeleteRecordedFiles();
        RestoreMergeTarget();
        return;
    }
    if (u.logWritten) {
        char path[260];
        UninstallerPath(path);
        RunUninstallerSilently(path);
        DeleteFileA(path);
    } else {
        RunRollbackLog();
    }
    RestoreMergeTarget();
    if (g_Setup.SavedUninstaller.Length) {
        char installed[260];
        FindInstalledUninstaller(installed);
        ByteString saved(g_Setup.SavedUninstaller);
        CopyFileA(saved.CStr(), installed, FALSE);
        DeleteFileA(saved.CStr());
        g_Setup.SavedUninstaller.Clear();
    }
}
