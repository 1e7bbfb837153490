// RollBack: the abort path's undoing of the installation so far.
#include <windows.h>

#include "codec/crc32.h"
#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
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

// True when the run recorded something a rollback would undo.
static bool RecordedAnything() {
    const UninstallLog& u = g_Setup.Uninstall;
    return !u.fileList.IsEmpty() || !u.directoryList.IsEmpty() || !u.registryKeyList.IsEmpty() ||
           !u.registryValueList.IsEmpty() || !u.sharedList.IsEmpty() || u.backupLines.Length || u.registryRecorded;
}

static const char kNoRollbackText[] =
    "The setup could not undo its changes: no checked uninstaller is available. "
    "The files and settings installed so far stay in place.";

// Says that a rollback found no checked uninstaller and left what it
// recorded in place: a box when not silent (no box in silent mode), and a
// debug-output line either way.
static void ReportNoRollback() {
    OutputDebugStringA("setup: no checked uninstaller for the rollback; the installation so far stays\n");
    if (!g_Setup.Silent) ShowMessage(nullptr, kNoRollbackText, nullptr, kMbIconHand);
}

// The rollback's uninstaller: a new file in the private folder, the checked
// uninstaller (copied through its held handle) followed by the rollback log
// and the four bytes of the uninstaller's size; held and checked like the
// first. False when there is no checked uninstaller or the copy fails (the
// copy is then deleted).
static bool WriteRollbackUninstaller(ByteString& path) {
    UninstallLog& u = g_Setup.Uninstall;
    ByteString extracted(u.extractedUninstaller);
    const HeldFile* held = FindHeldFile(extracted.CStr());
    if (!held || held->Size == 0) return false;
    MakePrivateFileName(path, ".EXE");
    if (!path.Length) return false;
    u.omitUninstallRoot = 1;
    ByteString tail;
    BuildLogText(tail);
    uint32_t size = held->Size;
    tail.AppendU32LE(size);  // the uninstaller's own size: where its log starts
    if (!CopyHeldFile(*held, path.CStr(), tail.Data, tail.Length)) return false;
    uint32_t crc = Crc32Update(held->Crc, tail.Data, tail.Length);
    if (!HoldVerifiedFile(path.CStr(), size + tail.Length, crc)) {
        DeleteFileA(path.CStr());
        return false;
    }
    return true;
}

// Runs the rollback log through a checked copy of the uninstaller, held
// open while it runs, and deletes the copy. Without a checked uninstaller
// nothing is run: nothing was installed yet when the uninstaller failed
// its check at start-up; later, the recorded entries stay and a note says so.
static void RunRollbackLog() {
    bool recorded = RecordedAnything();  // before BuildLogText empties the lists
    ByteString path;
    if (!WriteRollbackUninstaller(path)) {
        if (recorded) ReportNoRollback();
        return;
    }
    RunUninstallerSilently(path.CStr());
    DeletePrivateFile(path.CStr());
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
