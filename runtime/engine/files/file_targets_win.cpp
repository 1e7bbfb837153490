// The Windows steps of the file phase around one target: the replace
// decision with its questions, files in use, backups, shared-file counts,
// times and attributes, and the write-privilege probe.
#include <windows.h>

#include "engine/files/file_messages.h"
#include "engine/files/file_phase_deps.h"
#include "engine/files/file_rules.h"
#include "engine/files/install_files.h"
#include "engine/files/replace_decision.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"

namespace {

// Carries one target through the checks around its write, with g_Setup supplying the options and
// holding the pending replacements. ProbeWritePrivilege tests the folder first. For an existing
// target, ShouldReplace collects facts about the file on disk, lets PlanReplace choose a question
// and ResolveReplace turn the answer into steps, and may call BackupReplacedFile;
// HandleLockedTarget then deals with a file in use. After the write, either ApplyFileAttributes
// reopens the file or ApplyFileAttributesAndClose uses the handle still open, both relying on
// FinalAttributes for the bits.
uint64_t FromFileTime(const FILETIME& t) { return ((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime; }
FILETIME ToFileTime(uint64_t v) {
    FILETIME t;
    t.dwLowDateTime = (DWORD)v;
    t.dwHighDateTime = (DWORD)(v >> 32);
    return t;
}

// The existing file's last-write time; 0 when it cannot be opened.
uint64_t ExistingWriteTime(const char* path) {
    // Sharing both reads and writes lets the time be read while another program has the file open,
    // provided that program shares reading.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FILETIME c, a, w;
    uint64_t t = GetFileTime(h, &c, &a, &w) ? FromFileTime(w) : 0;
    CloseHandle(h);
    return t;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Changes only the read-only bit and leaves a missing file alone. Windows refuses to delete a
// read-only file, so ShouldReplace calls this before its DeleteFileA.
void ClearReadOnly(const char* path) {
    DWORD a = GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, a & ~(DWORD)FILE_ATTRIBUTE_READONLY);
}

ByteString LanguageName(uint32_t translation) {
    char name[128] = {};
    // Only the low 16 bits, the language identifier, count: 0x04E40409 is looked up as 0x0409. A
    // language the system doesn't know falls back to that number as text.
    LCID lcid = MAKELCID((WORD)(translation & 0xFFFF), SORT_DEFAULT);
    if (!GetLocaleInfoA(lcid, LOCALE_SLANGUAGE, name, sizeof(name))) {
        ByteString s;
        s.Format("0x%h", translation & 0xFFFF);
        return s;
    }
    return ByteString(name);
}

int32_t Ask(const ByteString& text) {
    ByteString t(text);
    // Owned by the progress page (the active window when there is none).
    return ShowMessage((WindowHandle)g_Setup.ProgressWindow, t.CStr(), nullptr, kMbYesNo | kMbIconExclamation);
}

}  // namespace

// Works in three stages: gather inputs, plan and ask, then carry out the outcome. On false the
// file has been neither backed up nor deleted, and InstallEntry puts back the attributes it had
// changed before the call.
bool ShouldReplace(const FileEntry& entry, const char* target) {
    ReplaceInputs in;
    in.versioned = (entry.attributeFlags & layout::kAttrVersioned) != 0;
    in.mode = entry.OverwriteMode();
    in.defaultMode = g_Setup.Toc.DefaultOverwriteMode;
    in.existingTime = ExistingWriteTime(target);
    in.entryTime = entry.lastWriteTime;
    in.entryVersionMS = entry.versionMS;
    in.entryVersionLS = entry.versionLS;
    in.entryTranslation = entry.translation;
    ByteString description;
    // Version and translation are read only when the entry is marked as versioned. Otherwise, or
    // when reading fails, the existing-file fields keep their ReplaceInputs defaults.
    if (in.versioned) {
        uint32_t ms = 0, ls = 0;
        if (GetFileVersion(target, &ms, &ls) == 1) {
            in.existingVersionMS = ms;
            in.existingVersionLS = ls;
        }
        uint32_t tr = 0;
        if (GetFileTranslation(target, &tr, &description) == 1) {
            in.existingHasTranslation = true;
            in.existingTranslation = tr;
        } else {
            // Drops whatever the failed call may have left, so the questions below get a null
            // description instead of a partial one.
            description.Clear();
        }
    }
    ReplacePlan plan = PlanReplace(in);
    // Yes is the default so that a plan without a question reaches ResolveReplace as if the user
    // had agreed.
    int32_t answer = kIdYes;
    const char* desc = description.Length ? description.CStr() : nullptr;
    switch (plan.question) {
        case kAskNothing: break;
        case kAskShort: answer = Ask(BuildShortQuestion(target, false)); break;
        case kAskShortNewer: answer = Ask(BuildShortQuestion(target, true)); break;
        case kAskVersion:
            answer = Ask(BuildVersionQuestion(target, plan.cmp, desc, entry.versionMS, entry.versionLS));
            break;
        case kAskLanguage: {
            ByteString existing = LanguageName(in.existingTranslation);
            ByteString ours = LanguageName(entry.translation);
            desc = description.Length ? description.CStr() : nullptr;
            answer = Ask(BuildLanguageQuestion(target, plan.cmp, existing.CStr(), ours.CStr(), desc));
            break;
        }
    }
    ReplaceOutcome o = ResolveReplace(in, plan, answer, (g_Setup.Options & kOptBackupReplacedFiles) != 0);
    if (!o.replace) return false;
    // The backup comes before the delete because it copies the old file from its own path.
    if (o.backup) BackupReplacedFile(target, entry.versionMS, entry.versionLS, entry.lastWriteTime);
    ClearReadOnly(target);
    if (o.deleteFirst) DeleteFileA(target);  // a failed delete is ignored
    return true;
}

// Each pass tests the target afresh, so Retry notices a file that has been released or removed in
// the meantime. The caller must use `target` as it stands afterwards, since it may now name a
// temporary file.
int32_t HandleLockedTarget(ByteString& target, int32_t& outcome, ByteString& aside) {
    outcome = kLockedNothingDone;
    for (;;) {
        if (!Exists(target.CStr())) return 1;
        // Share mode 0 makes the open fail while any other handle with read, write or delete
        // access exists, which is how use by another program is detected.
        HANDLE h = CreateFileA(target.CStr(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return 1;
        }
        DWORD error = GetLastError();
        // Other errors, such as access denied, don't count as in use; the caller goes on and the
        // write step meets them.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_INVALID_ACCESS) return 1;

        if (g_Setup.IsNT) {
            ByteString candidate = AsideName(target.CStr(), Exists);
            // Windows NT can rename a program or library that is running, which frees the name for
            // the new file. If the rename fails, control falls through to the restart option and
            // then to the question.
            if (MoveFileA(target.CStr(), candidate.CStr())) {
                aside = candidate;
                outcome = kLockedMovedAside;
                return 1;
            }
        }
        if (g_Setup.Options & kOptReplaceInUseAtRestart) {
            char temp[MAX_PATH] = {};
            MakeTempFileName(temp, ".tmp");
            // Each replacement is two null-terminated strings, final path then temporary path. The
            // final path has to be appended before `target` is overwritten with the temporary name
            // below.
            g_Setup.PendingReplacements.Append(target);
            g_Setup.PendingReplacements.AppendByte(0);
            g_Setup.PendingReplacements.Append(temp);
            g_Setup.PendingReplacements.AppendByte(0);
            RunLogLine("file", "in use, replaced at the next restart:", target.CStr());
            target.Assign(temp);
            outcome = kLockedToTemporary;
            return 1;
        }
        ByteString text = BuildFileInUseQuestion(target.CStr());
        if (ShowMessage(nullptr, text.CStr(), nullptr, kMbRetryCancel | kMbIconExclamation) != kIdRetry) return 0;
    }
}

bool BackupReplacedFile(const char* target, uint32_t versionMS, uint32_t versionLS, uint64_t lastWriteTime) {
    const char* installDir = GetVariableText("<InstallDir>");
    ByteString folder(installDir ? installDir : "");
    // Guarantees one separator before "Backup\": both "C:\App" and "C:\App\" give
    // "C:\App\Backup\".
    if (!folder.Length || folder.Data[folder.Length - 1] != '\\') folder.AppendByte('\\');
    folder.Append("Backup\\");
    CreateDirectoryPath(folder.CStr(), true);
    ByteString backup(folder);
    backup.Append(FileNameOfPath(ByteString(target)));
    // A line is recorded only for a copy that exists: the uninstaller restores
    // from it.
    if (!CopyFileA(target, backup.CStr(), FALSE)) return false;
    ByteString line;
    // The 64-bit time is passed as two 32-bit halves, high half first.
    FormatBackupLine(line, backup.CStr(), target, versionMS, versionLS, (uint32_t)(lastWriteTime >> 32),
                     (uint32_t)lastWriteTime);
    AddBackupLine(line.CStr());
    return true;
}

uint32_t CountSharedFile(const char* path, bool selfRegister) {
    uint32_t count = RaiseSharedCount(path);
    // Without a raised count no log entry is written, so the shared list holds only paths whose
    // count went up.
    if (!count) return 0;
    ByteString entry(path);
    if (selfRegister) entry.Append("|ctrl");
    AddLogEntry(g_Setup.Uninstall.sharedList, entry.CStr());
    return count;
}

namespace {

// Step 3 of the attribute rule (the caller has left out the external files
// that keep their source's attributes): the attributes the file is to end
// with, from those it has now (`had`). False when they stay as they are.
bool FinalAttributes(DWORD had, const FileEntry& entry, DWORD* out) {
    // Starts from the current bits so that those the entry doesn't govern, such as system,
    // survive. Read-only plus archive (0x21) with an entry asking only for hidden ends as 0x02;
    // archive alone (0x20) with nothing asked empties to 0 and becomes normal (0x80).
    DWORD a = had;
    a &= ~(DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    if (entry.attributeFlags & layout::kAttrHidden) a |= FILE_ATTRIBUTE_HIDDEN;
    if (entry.attributeFlags & layout::kAttrArchive) a |= FILE_ATTRIBUTE_ARCHIVE;
    if (entry.attributeFlags & layout::kAttrReadOnly) a |= FILE_ATTRIBUTE_READONLY;
    // "Normal" only stands alone: drop it beside other bits, use it for none.
    if (a & ~(DWORD)FILE_ATTRIBUTE_NORMAL) a &= ~(DWORD)FILE_ATTRIBUTE_NORMAL;
    if (!a) a = FILE_ATTRIBUTE_NORMAL;
    *out = a;
    return a != had;
}

// The entry's times, set through an open handle (times not chosen stay).
void SetEntryTimes(HANDLE h, const FileEntry& entry) {
    if (!(entry.fileFlags & (layout::kFileSetCreationTime | layout::kFileSetLastWriteTime))) return;
    FILETIME created = ToFileTime(entry.creationTime);
    FILETIME written = ToFileTime(entry.lastWriteTime);
    // A null pointer leaves that time unchanged; the last-access time is passed as null in every
    // case.
    SetFileTime(h, (entry.fileFlags & layout::kFileSetCreationTime) ? &created : nullptr, nullptr,
                (entry.fileFlags & layout::kFileSetLastWriteTime) ? &written : nullptr);
}

// Attributes through a handle: GetFileInformationByHandleEx and
// SetFileInformationByHandle with the basic-information class (0), which
// systems before Vista lack; looked up once from the loaded kernel32.
struct BasicInfo {
    LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;
    DWORD attributes;
};
// Four 8-byte times and a 4-byte attribute word make 36 bytes, padded to 40 by the 8-byte
// alignment.
static_assert(sizeof(BasicInfo) == 40, "the system's basic-information record");
typedef BOOL(WINAPI* FileInfoFn)(HANDLE, int, LPVOID, DWORD);
struct HandleInfoCalls {
    bool looked = false;
    FileInfoFn get = nullptr, set = nullptr;
} g_HandleInfo;

bool LookUpHandleInfo() {
    if (!g_HandleInfo.looked) {
        // Set before the lookup, so a system without these functions is asked once and not again
        // for each file.
        g_HandleInfo.looked = true;
        HMODULE k = GetModuleHandleA("kernel32.dll");  // always loaded: nothing is loaded here
        if (k) {
            g_HandleInfo.get = (FileInfoFn)(void*)GetProcAddress(k, "GetFileInformationByHandleEx");
            g_HandleInfo.set = (FileInfoFn)(void*)GetProcAddress(k, "SetFileInformationByHandle");
        }
    }
    // Both functions are required, because the new attributes are worked out from the current
    // ones.
    return g_HandleInfo.get && g_HandleInfo.set;
}

// Steps 2 and 3 by path.
void ApplyAttributesByPath(const char* target, const FileEntry& entry) {
    if ((entry.fileFlags & layout::kFileExternal) && (entry.fileFlags & layout::kFileKeepSourceAttributes)) return;
    DWORD had = GetFileAttributesA(target);
    if (had == INVALID_FILE_ATTRIBUTES) return;
    DWORD a = 0;
    if (FinalAttributes(had, entry, &a)) SetFileAttributesA(target, a);
}

}  // namespace

void ApplyFileAttributes(const char* target, const FileEntry& entry) {
    // Opened only when a time is to be set: SetFileTime with no time does nothing.
    HANDLE h = !(entry.fileFlags & (layout::kFileSetCreationTime | layout::kFileSetLastWriteTime))
                   ? INVALID_HANDLE_VALUE
                   : CreateFileA(target, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        // Times go before attributes: once the file is read-only, it could no longer be opened for
        // writing. If the open fails, the times are skipped but the attributes are still applied.
        SetEntryTimes(h, entry);
        CloseHandle(h);
    }
    ApplyAttributesByPath(target, entry);
}

// Takes over the handle and closes it on every path. `done` means no attribute work remains; it
// stays false when the handle calls are absent or fail, which selects the path-based way.
void ApplyFileAttributesAndClose(FileHandle file, const char* target, const FileEntry& entry) {
    HANDLE h = (HANDLE)file;
    SetEntryTimes(h, entry);
    bool done = (entry.fileFlags & layout::kFileExternal) && (entry.fileFlags & layout::kFileKeepSourceAttributes);
    BasicInfo info;
    if (!done && LookUpHandleInfo() && g_HandleInfo.get(h, 0, &info, sizeof(info))) {
        DWORD a = 0;
        done = !FinalAttributes(info.attributes, entry, &a);
        if (!done) {
            // Zero times leave the times as they are; only the attributes change.
            BasicInfo change = {};
            // Can't be 0, which this call would take as "leave unchanged", because FinalAttributes
            // turns an empty set into normal.
            change.attributes = a;
            done = g_HandleInfo.set(h, 0, &change, sizeof(change)) != 0;
        }
    }
    // Closed before the fallback, so that ApplyAttributesByPath works on a file this process no
    // longer holds open.
    CloseHandle(h);
    if (!done) ApplyAttributesByPath(target, entry);
}

bool ProbeWritePrivilege(const char* folder) {
    ByteString base(folder);
    if (!base.Length || base.Data[base.Length - 1] != '\\') base.AppendByte('\\');
    ByteString probe;
    // Counts up from the tick count until a name is free, so the CREATE_ALWAYS below doesn't empty
    // a file that already exists.
    for (int32_t n = (int32_t)GetTickCount();; n++) {
        probe.Clear();
        probe.Append(base);
        probe.Format("%d.tmp", n);
        if (!Exists(probe.CStr())) break;
    }
    HANDLE h = CreateFileA(probe.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        DeleteFileA(probe.CStr());
        return true;
    }
    DWORD error = GetLastError();
    // Only access denied counts as a missing privilege; after any other failure the installation
    // goes on.
    if (error != ERROR_ACCESS_DENIED) return true;
    if (g_RunLog.File) {
        ByteString what("cannot write into ");
        what.Append(folder);
        RunLogError("folder", what.CStr(), error);
    }
    ByteString text;
    const char* arg = folder;
    FillTexts(text, kMsgNoWritePrivilege, &arg, 1);
    ShowError(g_Setup.Window, text.CStr(), nullptr);
    return false;
}
