/*
 * Holds the decisions of the removal apart from the steps that carry them out: it parses the
 * command line and the log's lines, turns registry flags into actions and compares paths. The file
 * and registry steps ask these functions before they restore or delete something. The functions
 * keep no state between calls; results go into the return value or the caller's object. PathSet is
 * the one container, a run of zero-terminated strings that the removal steps also walk directly.
 */
#include "uninstaller/uninstall_rules.h"

#include <cstring>

#include "fsutil/target_path.h"
#include "format/uninstall_log.h"
#include "text/variables.h"
#include "uninstall/protected_keys.h"

namespace {

// Folds only a to z; other bytes, accented letters among them, must match exactly.
uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? (uint8_t)(c - 32) : c; }

// Finds `word` in `text` ignoring letter case; null when absent.
const char* FindNoCase(const char* text, const char* word) {
    size_t n = std::strlen(word);
    for (const char* p = text; *p; p++) {
        size_t i = 0;
        while (i < n && p[i] && Upper((uint8_t)p[i]) == Upper((uint8_t)word[i])) i++;
        if (i == n) return p;
    }
    return nullptr;
}

// Accepts one leading sign and then at least one digit; an empty field or a lone sign fails. The
// size of the number is not checked.
bool IsSignedDecimal(const ByteString& s) {
    uint32_t i = 0;
    if (i < s.Length && (s.Data[i] == '-' || s.Data[i] == '+')) i++;
    if (i == s.Length) return false;
    for (; i < s.Length; i++)
        if (s.Data[i] < '0' || s.Data[i] > '9') return false;
    return true;
}

bool SamePathNoCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (Upper((uint8_t)*a) != Upper((uint8_t)*b)) return false;
    // Equal only when both strings end together: "C:\App" against "C:\Apple" stops at the first
    // one's end and gives false.
    return *a == *b;
}

}  // namespace

int32_t ParseUninstallSwitches(const char* commandLine, UninstallSwitches& out) {
    out = UninstallSwitches();
    if (!commandLine) return 1;
    out.silent = FindNoCase(commandLine, "/SILENT") != nullptr;
    out.noRemove = FindNoCase(commandLine, "/NOREMOVE") != nullptr;
    out.noSchedule = FindNoCase(commandLine, "/NOSCHEDULE") != nullptr;
    const char* c = FindNoCase(commandLine, kCleanupSwitch);
    if (!c) return 1;
    c += std::strlen(kCleanupSwitch);
    uint32_t pid = 0;
    const char* digits = c;
    while (*c >= '0' && *c <= '9') pid = pid * 10u + (uint32_t)(*c++ - '0');
    // Ten digits are enough for 4294967295, the largest 32-bit id. The tests run left to right, so
    // c[1] is read only after a space, never beyond the terminator.
    if (c == digits || c - digits > 10 || *c != ' ' || c[1] != '"') return -1;
    const char* path = c + 2;
    const char* end = std::strchr(path, '"');
    if (!end || end == path || end[1] != ' ' || end[2] != '"') return -1;
    const char* folder = end + 3;
    const char* folderEnd = std::strchr(folder, '"');
    if (!folderEnd || folderEnd == folder) return -1;
    out.cleanup = true;
    out.waitProcessId = pid;
    out.cleanupPath.AssignBytes(path, (uint32_t)(end - path));
    out.cleanupFolder.AssignBytes(folder, (uint32_t)(folderEnd - folder));
    return 1;
}

int32_t ParseBackupLine(const char* line, BackupLine& out) {
    if (!line) return -1;
    ByteString fields[6];
    int n = 0;
    const char* start = line;
    for (const char* p = line;; p++) {
        if (*p == '\t' || *p == 0) {
            // Tested before storing, so a seventh field is refused instead of being written past
            // the array.
            if (n == 6) return -1;  // more fields than a backup line has
            fields[n++].AssignBytes(start, (uint32_t)(p - start));
            if (*p == 0) break;
            start = p + 1;
        }
    }
    if (n != 6 || !fields[0].Length || !fields[1].Length) return -1;
    for (int i = 2; i < 6; i++)
        if (!IsSignedDecimal(fields[i])) return -1;
    out.backupPath = fields[0];
    out.targetPath = fields[1];
    // The numbers are logged as signed decimals; the cast restores the unsigned bits, so -1
    // becomes 4294967295.
    out.versionMS = (uint32_t)ParseDecimal(fields[2]);
    out.versionLS = (uint32_t)ParseDecimal(fields[3]);
    out.timeHigh = (uint32_t)ParseDecimal(fields[4]);
    out.timeLow = (uint32_t)ParseDecimal(fields[5]);
    return 1;
}

bool ShouldRestoreBackup(const BackupLine& line, const TargetState& now) {
    if (!now.exists) return true;
    // A different version means the target is no longer the recorded file, so it stays.
    // RestoreBackups then deletes the backup copy all the same.
    if (now.versionMS != line.versionMS || now.versionLS != line.versionLS) return false;
    // A versioned file with the installed version is the installed file: the
    // recorded time is the package entry's, which the file carries only when
    // the entry sets it, so it decides only for a file without a version.
    if (line.versionMS || line.versionLS) return true;
    uint64_t recorded = ((uint64_t)line.timeHigh << 32) | line.timeLow;
    // The smaller time is taken from the larger because unsigned subtraction would wrap: 300 now
    // against 500 recorded gives 200.
    uint64_t diff = now.lastWriteTime > recorded ? now.lastWriteTime - recorded : recorded - now.lastWriteTime;
    return diff <= kTimeTolerance;
}

bool ParseSharedEntry(const char* entry, ByteString& path) {
    const char* bar = std::strchr(entry, '|');
    if (!bar) {
        path.Assign(entry);
        return false;
    }
    // The path ends before the bar, while the comparison below includes the bar. "C:\x.dll|ctrl"
    // gives "C:\x.dll" and true; another suffix gives the same path and false.
    path.AssignBytes(entry, (uint32_t)(bar - entry));
    return SamePathNoCase(bar, ulog::kSharedRegisteredSuffix);
}

// Zero, which the caller also uses for a missing or unreadable count, stays zero instead of
// wrapping. A count of 2 becomes 1 and the file stays; 1 becomes 0 and it is deleted.
uint32_t LowerSharedCount(uint32_t stored) { return stored ? stored - 1 : 0; }

KeyAction KeyActionFor(uint32_t flags) {
    // The tree flag has no effect on its own: without the remove flag the key is kept.
    if (!(flags & ulog::kFlagRemove)) return kKeyKeep;
    return (flags & ulog::kFlagRemoveTree) ? kKeyRemoveTree : kKeyRemoveWhenEmpty;
}

bool ValueIsRemoved(uint32_t flags) { return (flags & ulog::kFlagRemove) != 0; }

// The terminator is part of the layout: readers step over an entry by its length plus one.
// Duplicates are not filtered out here.
void PathSet::Add(const char* path) {
    bytes.Append(path);
    bytes.AppendByte(0);
}

bool PathSet::Contains(const char* path) const {
    uint32_t pos = 0;
    while (pos < bytes.Length) {
        const char* entry = (const char*)bytes.Data + pos;
        if (SamePathNoCase(entry, path)) return true;
        pos += (uint32_t)std::strlen(entry) + 1;
    }
    return false;
}

// The last backslash is dropped too: "C:\App\a.dll" gives "C:\App". A name without a backslash
// gives an empty folder.
ByteString FolderOfPath(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    ByteString out;
    if (slash) out.AssignBytes(path, (uint32_t)(slash - path));
    return out;
}

bool PathIsUnder(const char* path, const char* folder) {
    size_t n = std::strlen(folder);
    size_t m = std::strlen(path);
    // A folder does not lie under itself, and an empty folder name holds nothing.
    if (!n || m <= n) return false;
    for (size_t i = 0; i < n; i++)
        if (Upper((uint8_t)path[i]) != Upper((uint8_t)folder[i])) return false;
    if (folder[n - 1] == '\\') return true;
    // The backslash must follow the folder's name directly, so "C:\Apple\x" is not under "C:\App".
    // Something must come after it as well: "C:\App\" is not under "C:\App".
    return path[n] == '\\' && m > n + 1;
}

bool IsRemovableLogPath(const char* path) {
    uint32_t n = 0;
    while (path[n]) n++;
    ByteString normal;
    // Three characters or fewer is at most a drive root such as "C:\", which must never be
    // deleted.
    if (NormaliseInstallPath(path, n, normal) != kTargetOk || normal.Length <= 3) return false;
    // The logged text must already be in normal form, byte for byte, so the path that was checked
    // is exactly the one handed to the delete calls.
    return normal.Length == n && std::memcmp(normal.Data, path, n) == 0;
}

// The path excludes the root's name but keeps the backslash after it: RegistryWalk passes
// "\Software\X" for a key under HKEY_CURRENT_USER.
bool IsRemovableLogKey(uint32_t root, const char* path) {
    uint32_t n = 0;
    while (path[n]) n++;
    return !IsProtectedRegistryKey(root, path, n);
}
