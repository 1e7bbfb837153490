// InstallFiles: the loop over the file entries of the package.
#include <windows.h>

#include "engine/files/file_messages.h"
#include "engine/files/file_phase_deps.h"
#include "engine/files/file_rules.h"
#include "engine/launcher/launcher.h"
#include "engine/files/install_files.h"
#include "format/package_layout.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/target_path.h"
#include "text/value_format.h"
#include "uninstall/uninstall_log.h"

namespace {

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Step 1: after an entry whose data was not read through, move to where the
// next entry starts: the last volume of that entry (opened once, so that a
// missing volume is asked for), at the last element of its volume table.
void Resynchronise() {
    SetupState& fs = g_Setup;
    if (!fs.VolumeLimits || fs.VolumeCount == 0) return;  // no entry was read yet
    uint32_t last = fs.FirstVolume + fs.VolumeCount - 1;
    if (fs.CurrentVolume < last) {
        fs.CurrentVolume = last - 1;
        FileHandle h = nullptr;
        OpenNextVolume(&h);
        FileClose(h);
    }
    fs.PackagePosition = fs.VolumeLimits[fs.VolumeCount - 1];
}

void ShowStatus(const char* target) {
    if (g_Setup.Silent || !g_Setup.ProgressWindow) return;
    ByteString text = BuildInstallingStatus(target);
    SetDlgItemTextA((HWND)g_Setup.ProgressWindow, 20, text.CStr());
}

bool CreateEmptyFile(const char* target) {
    HANDLE h = CreateFileA(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Creates the target when it does not exist yet (read and write, share read,
// as the write step creates it), published in CodecOutput so that an ending
// setup closes it before its rollback. Null when it exists or cannot be made.
FileHandle CreateNewTarget(const char* target) {
    HANDLE h = CreateFileA(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    g_Setup.CodecOutput = h;
    return h;
}

// Step 19 into a target created by CreateNewTarget; the handle is closed in
// every case, a complete target with its times and attributes. False when
// the data could not be written.
bool WriteCreatedTarget(const FileEntry& e, FileHandle created, ByteString& target, uint32_t dataPosition) {
    SetupState& s = g_Setup;
    int32_t r = 1;
    if (e.dataSize == 0) {
        // the created file is the empty target
    } else if (e.fileFlags & layout::kFileStored) {
        r = CopyStoredDataInto(created, dataPosition, e.dataSize);
    } else {
        int32_t d = DecompressIntoFile(HeldPackageFile(), created, dataPosition);
        r = d == kDecompressOk ? 1 : d == kDecompressNoSource ? -1 : 0;
        if (r == 1) ReportFileProgress(s.FileBytesWritten - s.FileBytesReported);
    }
    g_Setup.CodecOutput = nullptr;
    if (r == 1) {
        ApplyFileAttributesAndClose(created, target.CStr(), e);
        return true;
    }
    FileClose(created);
    // Not begun: the write step would not have created the file.
    if (r < 0) DeleteFileA(target.CStr());
    return false;
}

// Steps 18 and 19 into a target that this entry did not create: an empty
// file, an external copy, stored data or an expansion. False when the data
// could not be written.
bool WriteTarget(const FileEntry& e, ByteString& source, ByteString& target, uint32_t dataPosition) {
    SetupState& s = g_Setup;
    if (e.dataSize == 0) {
        CreateEmptyFile(target.CStr());
    } else if (e.fileFlags & layout::kFileExternal) {
        CopyExternalFile(source.CStr(), target.CStr());
    } else if (e.fileFlags & layout::kFileStored) {
        if (!CopyStoredData(target.CStr(), dataPosition, e.dataSize, true)) return false;
    } else {
        // no header or no destination
        if (DecompressToFile(s.CurrentVolumePath.CStr(), target.CStr(), dataPosition, e.dataSize) != 0) return false;
        ReportFileProgress(s.FileBytesWritten - s.FileBytesReported);
    }
    return true;
}

// The folder whose creation and write probe last succeeded in this file
// phase. Entries of one source folder follow each other, so most targets
// share the previous one's folder: it is then neither walked nor probed
// again (each costs several file-system calls per file).
ByteString g_PreparedFolder;

// True when no component of `path` (after its first three characters) is
// "." or "..", or ends with a dot or a blank, and it has no forward slash:
// the system then names the folder exactly as the text does.
bool PlainComponents(const ByteString& path) {
    for (uint32_t i = 0; i < path.Length; i++)
        if (path.Data[i] == '/') return false;
    uint32_t start = 3;
    for (uint32_t i = start; i <= path.Length; i++) {
        if (i < path.Length && path.Data[i] != '\\') continue;
        uint32_t n = i - start;
        if (n == 0) return false;
        uint8_t last = path.Data[i - 1];
        if (last == '.' || last == ' ') return false;
        start = i + 1;
    }
    return true;
}

// A folder whose parent is the prepared folder or one of its ancestors (so
// it exists: the walk went through it moments ago) is made with one
// CreateDirectoryA call. CreateDirectoryPath would find every ancestor,
// create this one, record its full path and leave the current directory as
// it was: the same happens here. True when the folder was created and
// recorded; false leaves the folder to CreateDirectoryPath (any failure,
// including an existing folder, goes the ordinary way, with its messages).
bool CreateFolderBesidePrepared(const ByteString& folder) {
    uint32_t cut = folder.Length;
    while (cut > 0 && folder.Data[cut - 1] != '\\') cut--;
    if (cut <= 4 || cut >= folder.Length) return false;  // a parent of at least "C:\x", a non-empty name
    uint32_t parent = cut - 1;
    const ByteString& prepared = g_PreparedFolder;
    if (prepared.Length < parent || (prepared.Length > parent && prepared.Data[parent] != '\\')) return false;
    for (uint32_t i = 0; i < parent; i++)
        if (FoldCase(folder.Data[i]) != FoldCase(prepared.Data[i])) return false;
    ByteString text(folder);
    if (!PlainComponents(text) || !CreateDirectoryA(text.CStr(), nullptr)) return false;
    char full[MAX_PATH + 1] = {};
    DWORD n = GetFullPathNameA(text.CStr(), MAX_PATH, full, nullptr);
    RecordCreatedFolder(n > 0 && n < MAX_PATH ? full : text.CStr());
    return true;
}

// The three placeholder passes over a target text.
void ExpandTarget(ByteString& text) {
    ExpandFolderPlaceholders(text);
    ExpandInstallerPlaceholders(text);
    ExpandVariables(text);
    CollapseDoubledBackslashes(text);
}

// Step 9, checked: the stored target must be a folder placeholder and a
// path below it (CheckTargetTemplate), and once expanded an absolute drive
// path with no device or stream name that stays below the expanded folder
// (NormaliseInstallPath, IsBelowFolder). True with `target` in its normal
// form; false when the path is refused, after the file's failure message
// (not shown in silent mode). A package the builder made always passes; the
// check is for packages made or changed by other means.
bool ExpandCheckedTarget(ByteString& target) {
    uint32_t head = 0;
    int32_t r = CheckTargetTemplate((const char*)target.Data, target.Length, &head);
    ByteString folder, normalFolder, normal;
    if (r == kTargetOk) {
        folder.AssignBytes(target.Data, head);
        ExpandTarget(folder);
        r = NormaliseInstallPath((const char*)folder.Data, folder.Length, normalFolder);
    }
    ExpandTarget(target);
    if (r == kTargetOk) r = NormaliseInstallPath((const char*)target.Data, target.Length, normal);
    if (r == kTargetOk && !IsBelowFolder(normal, normalFolder)) r = kTargetClimbs;
    if (r != kTargetOk) {
        ByteString text(kMsgInstallFailure);
        text.Append(target);
        ShowError(nullptr, text.CStr(), nullptr);
        return false;
    }
    target = normal;
    return true;
}

// Steps 10 and 11: the target's folder. False when the installation must
// stop (the message has been shown).
bool PrepareTarget(ByteString& target) {
    ByteString folder = FolderOfPath(target);
    if (folder.Length && folder.Equals(g_PreparedFolder, true)) return true;
    if (folder.Length > 3 && !CreateFolderBesidePrepared(folder) &&
        (!CreateDirectoryPath(folder.CStr(), false) || !Exists(folder.CStr()))) {
        ByteString text(kMsgInstallFailure);
        text.Append(target);
        ShowError(nullptr, text.CStr(), nullptr);
        return false;
    }
    if (!ProbeWritePrivilege(folder.CStr())) return false;
    g_PreparedFolder = folder;
    return true;
}

// The run log's line for one file outcome: "file: OUTCOME TARGET".
inline void LogFile(const char* outcome, ByteString& target) {
    if (g_RunLog.File) RunLogLineSlow("file", outcome, target.CStr(), nullptr);
}

// The outcome of one entry for the loop.
enum EntryResult { kEntryDone, kEntrySkipped, kEntryStop };

EntryResult InstallEntry(FileEntry& e, ByteString& target, uint32_t dataPosition, bool& consumed) {
    SetupState& s = g_Setup;
    // 6. selection
    if (SelectionApplies(s.Silent != 0, s.WizardHasSelectionPages != 0,
                         s.PackageHeader.ReadU32BE(layout::hdr::kComponentCount)) &&
        !IsEntryWanted(SelectionInstallType(s.Silent != 0, s.SelectedInstallType, s.ComponentSelected),
                       e.componentIndex, e.installTypes, s.ComponentSelected)) {
        LogFile("skipped (not in the selection):", target);
        return kEntrySkipped;
    }
    // 7. conditions
    if (!EvaluateConditions(e.condition)) {
        LogFile("skipped (its conditions fail):", target);
        ReportFileProgress(e.dataSize);
        return kEntrySkipped;
    }
    // 8. external source
    ByteString source;
    if (e.fileFlags & layout::kFileExternal) {
        int32_t r = ResolveExternalFile(e, source, dataPosition, &consumed);
        if (r == 0) {
            LogFile("skipped (external source not found):", target);
            return kEntrySkipped;
        }
        if (r < 0) {
            LogFile("failed (external source):", target);
            return kEntryStop;
        }
    }
    // 9. target path. A refused one fails as a write that fails (below):
    // skipped, and a silent run ends and is rolled back.
    if (!ExpandCheckedTarget(target)) {
        LogFile("failed (a target path the setup refuses):", target);
        if (s.Silent) ExitSetup(1);
        return kEntrySkipped;
    }
    // 10, 11. folder, write privilege
    if (!PrepareTarget(target)) {
        LogFile("failed (its folder cannot be made or written):", target);
        return kEntryStop;
    }
    // 12, 13
    if (s.Toc.LauncherMode) {
        s.LauncherCleanupList.Append(target);
        s.LauncherCleanupList.AppendByte(0);
    }
    ShowStatus(target.CStr());
    // 14. shared count, whether or not the file is then written
    if (e.attributeFlags & layout::kAttrSharedFile) CountSharedFile(target.CStr(), (e.fileFlags & layout::kFileSelfRegister) != 0);
    // 15. an existing target. A file from the package is first created as a
    // new file: when that succeeds the target did not exist (and is now the
    // empty file the write step would create), which saves a look-up of the
    // name; any failure takes the ordinary way.
    bool existed = false;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    FileHandle created = (e.fileFlags & layout::kFileExternal) ? nullptr : CreateNewTarget(target.CStr());
    if (!created) attributes = GetFileAttributesA(target.CStr());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        existed = true;
        SetFileAttributesA(target.CStr(), attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY);
        if (!ShouldReplace(e, target.CStr())) {
            LogFile("skipped (the existing file is kept by the replace rule):", target);
            SetFileAttributesA(target.CStr(), attributes);
            ReportFileProgress(e.dataSize);
            return kEntrySkipped;
        }
    }
    int32_t outcome = kLockedNothingDone;
    ByteString aside;
    // A target that did not exist a moment ago is in no one's use: the check
    // (which starts by looking for the file again) is left out for it.
    if (existed && !HandleLockedTarget(target, outcome, aside)) {
        // The file in use stays as it was, read-only attribute included.
        if (existed && GetFileAttributesA(target.CStr()) != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(target.CStr(), attributes);
        LogFile("skipped (in use, left as it is):", target);
        ReportFileProgress(e.dataSize);
        return kEntrySkipped;
    }
    if (outcome == kLockedToTemporary) {
        e.attributeFlags &= ~(uint32_t)layout::kAttrSharedFile;
        e.fileFlags &= ~(uint32_t)(layout::kFileSelfRegister | layout::kFileNeverUninstall);
        existed = false;
    }
    // 16. uninstall record
    if (((e.fileFlags & layout::kFileAlwaysUninstall) || !existed) && !(e.attributeFlags & layout::kAttrSharedFile) &&
        !(e.fileFlags & layout::kFileNeverUninstall))
        AddLogEntry(s.Uninstall.fileList, target.CStr());
    // 17. media lists
    AddToMediaLists(target, s.Toc.PackageKind, e.fileFlags, s.SlideshowList, s.MusicList);
    // 18, 19. write
    consumed = true;
    bool written = created ? WriteCreatedTarget(e, created, target, dataPosition)
                           : WriteTarget(e, source, target, dataPosition);
    if (!written) {
        if (g_RunLog.File) {
            uint32_t error = GetLastError();
            LogFile("failed (its data could not be written):", target);
            RunLogError("file", "the last system error", error);
        }
        // The package ended early or a write failed: a silent run cannot
        // ask, so it ends and is rolled back (never a short file reported as
        // installed).
        if (s.Silent) ExitSetup(1);
        consumed = false;
        return kEntrySkipped;
    }
    // 20-22 (a created target has had its times and attributes)
    if (!created) ApplyFileAttributes(target.CStr(), e);
    if (s.Toc.LauncherMode) NoteLauncherFile(e, target, dataPosition);  // what RunLauncher checks
    if (outcome == kLockedMovedAside) MoveFileExA(aside.CStr(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    if (e.fileFlags & layout::kFileSelfRegister) QueueSelfRegistration(s.SelfRegistrationList, target.CStr(), (int32_t)e.registerOrder);
    LogFile(outcome == kLockedToTemporary ? "installed (to its temporary file):" : "installed:", target);
    return kEntryDone;
}

}  // namespace

bool InstallFiles() {
    SetupState& s = g_Setup;
    s.InstallingFiles = 1;
    g_PreparedFolder.Clear();
    HoldPackageFile(true);
    if (s.CurrentVolumePath.Length == 0) s.CurrentVolumePath = s.ExePath;
    uint32_t count = s.PackageHeader.ReadU32BE(layout::hdr::kFileCount);
    s.PackagePosition = s.PackageHeader.ReadU32BE(layout::hdr::kFileOffset);
    // No volume table yet: one left by a resource read before the phase (the
    // uninstaller's) must not lead Resynchronise anywhere.
    SetVolumeTable(nullptr, 0);
    bool consumed = false;
    FileEntry entry;  // its condition set lives until the next entry is read into it
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0 && !consumed) Resynchronise();
        consumed = false;
        s.FileBytesWritten = 0;
        s.FileBytesReported = 0;

        ByteString target;
        uint32_t conditionSize = 0;
        // An entry that cannot be read leaves the rest of the stream out of
        // reach: the phase stops (and the run is rolled back), never a run
        // that reports success without the later files.
        int32_t read = ReadFileEntry(entry, target, &conditionSize);
        if (read != kEntryOk) {
            ByteString text;
            text.Format(kMsgDamagedEntry, (int32_t)(i + 1), (int32_t)count);
            ShowError(nullptr, text.CStr(), nullptr);
        }
        uint32_t dataPosition = read == kEntryOk ? EntryDataPosition(entry, conditionSize) : 0;
        if (read == kEntryOk) {
            s.PackagePosition = dataPosition;
            UnpermuteBytes(target);
        }
        if (read != kEntryOk || InstallEntry(entry, target, dataPosition, consumed) == kEntryStop) {
            FreeFileEntry(entry);
            HoldPackageFile(false);
            s.InstallingFiles = 0;
            return false;
        }
    }
    FreeFileEntry(entry);
    g_PreparedFolder.Clear();
    HoldPackageFile(false);
    s.InstallingFiles = 0;
    return true;
}
