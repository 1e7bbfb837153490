// MergeUninstallLog: the new entries into the log of the uninstaller that is
// already at the uninstaller path.
#include <cstring>

#include "format/uninstall_log.h"
#include "foundation/file_io.h"
#include "foundation/setup_state.h"
#include "uninstall/log_merge.h"
#include "uninstall/log_reader.h"
#include "uninstall/registry_log.h"
#include "uninstall/uninstall_log.h"

using namespace ulog;

// Byte-wise comparison of a version mark with `mark`: <0, 0, >0.
static int CompareVersion(const ByteString& v, const char* mark) {
    uint32_t n = (uint32_t)std::strlen(mark);
    uint32_t common = v.Length < n ? v.Length : n;
    int c = common ? std::memcmp(v.Data, mark, common) : 0;
    if (c) return c;
    return v.Length < n ? -1 : (v.Length > n ? 1 : 0);
}

// The version mark: in the part before the first CR, the text after its
// first NUL up to the next NUL.
static ByteString OldVersion(const ByteString& t) {
    uint32_t cr = t.FindByte('\r', 0);
    uint32_t headEnd = cr == kNotFound ? t.Length : cr;
    uint32_t nul1 = t.FindByte(0, 0);
    if (nul1 == kNotFound || nul1 >= headEnd) return ByteString();
    uint32_t nul2 = t.FindByte(0, nul1 + 1);
    if (nul2 == kNotFound || nul2 > headEnd) nul2 = headEnd;
    return ByteString::FromBytes(t.Data + nul1 + 1, nul2 - nul1 - 1);
}

// The nth NUL byte of t (1-based), or kNotFound.
static uint32_t NthNul(const ByteString& t, int n) {
    uint32_t pos = kNotFound;
    for (int i = 0; i < n; i++) {
        pos = t.FindByte(0, pos == kNotFound ? 0 : pos + 1);
        if (pos == kNotFound) return kNotFound;
    }
    return pos;
}

// Where the section headers stand (after the head's CR LF), all five in
// their stored order; false when one is missing or out of order.
static bool FindSections(const ByteString& t, uint32_t at[5]) {
    uint32_t cr = t.Find(kLineEnd, 0, true);
    if (cr == kNotFound) return false;
    uint32_t from = cr + 2;
    for (int s = 0; s < 5; s++) {
        at[s] = t.Find(kSectionHeaders[s], from, true);
        if (at[s] == kNotFound) return false;
        from = at[s] + (uint32_t)std::strlen(kSectionHeaders[s]);
    }
    return true;
}

// Puts the entries of `list` at the top of section `s` as if each, in list
// order, were inserted right after the header (so the newest ends up first),
// in one insertion; then empties the list. `cutAtBar` cuts every entry at
// its first "|".
static void InsertEntries(ByteString& t, int s, StringList& list, bool cutAtBar) {
    ByteString block;
    AppendEntriesNewestFirst(block, list, cutAtBar);
    list.Clear();
    uint32_t at[5];
    if (!block.Length || !FindSections(t, at)) return;
    t.Insert((const char*)block.Data, at[s] + (uint32_t)std::strlen(kSectionHeaders[s]), block.Length);
}

// The backup lines likewise: they end up in reverse recorded order.
static void InsertBackupLines(ByteString& t) {
    ByteString& lines = g_Setup.Uninstall.backupLines;
    StringList asList;
    ByteString line;
    uint32_t cursor = 0;
    while (cursor < lines.Length) {
        uint32_t end = lines.Find(kLineEnd, cursor, true);
        if (end == kNotFound) end = lines.Length;
        line.AssignBytes(lines.Data + cursor, end - cursor);
        AddLogEntry(asList, line.CStr());
        cursor = end + 2;
    }
    InsertEntries(t, kBackups, asList, false);
    lines.Clear();
}

int32_t MergeIntoLogBody(ByteString& body) {
    TakeOverCreatedFolders();
    UninstallLog& u = g_Setup.Uninstall;
    if (body.Length < 2) return kMergeDamaged;
    uint32_t pageLength = PageBlockLength(body);
    if (pageLength == kNotFound) return kMergeDamaged;
    ByteString t = ByteString::FromBytes(body.Data + pageLength, body.Length - pageLength);

    ByteString version = OldVersion(t);
    bool keepsSuffixes = CompareVersion(version, kVersionWithSuffixes) > 0;
    uint32_t at[5];
    if (!FindSections(t, at) || at[kFiles] < at[kBackups]) return kMergeSectionOrder;
    uint32_t registryStart = at[kRegistry] + (uint32_t)std::strlen(kRegistryHeader);
    ByteString oldRegistry = ByteString::FromBytes(t.Data + registryStart, t.Length - registryStart);
    if (oldRegistry.Length && !CheckLoggedRegistryPart(oldRegistry)) return kMergeDamaged;

    // From here on the merge goes through.
    if (CompareVersion(version, kVersionWithRoot) > 0 && !u.omitUninstallRoot) {
        uint32_t nul2 = NthNul(t, 2), nul3 = NthNul(t, 3);
        if (nul2 != kNotFound && nul3 != kNotFound) {
            t.Erase(nul2 + 1, nul3 - nul2 - 1);
            ByteString root = ExpandedUninstallRoot();
            if (root.Length) t.Insert((const char*)root.Data, nul2 + 1, root.Length);
        }
    }
    InsertEntries(t, kShared, u.sharedList, !keepsSuffixes);
    InsertBackupLines(t);
    InsertEntries(t, kFiles, u.fileList, false);
    InsertEntries(t, kDirectories, u.directoryList, false);

    FindSections(t, at);
    t.Resize(at[kRegistry] + (uint32_t)std::strlen(kRegistryHeader));
    if (!u.registryRecorded) ClearRegistryTrees();  // package records, not the system
    bool plugin = !u.registryKeyList.IsEmpty() || !u.registryValueList.IsEmpty();
    if (oldRegistry.Length) {
        uint32_t pos = 0;
        for (uint32_t i = 0; i < kRootCount; i++) ReadLoggedRegistryTree(&RegistryTree((int)i), oldRegistry, &pos);
    }
    if (u.registryRecorded || plugin || oldRegistry.Length) {
        InsertPluginRegistryEntries();
        WriteRegistryTrees(t);
    }

    ByteString merged = ByteString::FromBytes(body.Data, pageLength);
    merged.Append(t);
    body = merged;
    return 1;
}

// Reads, merges and rewrites the log of an open uninstaller file.
int32_t MergeLogInFile(FileHandle f) {
    ByteString body;
    uint32_t s = 0;
    if (ReadSealedLog(f, body, &s) != kLogRead) return kMergeDamaged;
    int32_t r = MergeIntoLogBody(body);
    if (r != 1) return r;
    body.Seal();
    body.Seal();
    uint8_t word[4] = {(uint8_t)s, (uint8_t)(s >> 8), (uint8_t)(s >> 16), (uint8_t)(s >> 24)};
    if (!FileSeek(f, s) || FileWrite(f, body.Data, body.Length) != (int32_t)body.Length ||
        FileWrite(f, word, 4) != 4 || !FileSetEnd(f))
        return kMergeWriteFailed;
    return 1;
}

bool MergeUninstallLog() {
    char path[260];
    UninstallerPath(path);
    FileHandle f = path[0] ? FileOpenReadWrite(path) : nullptr;
    if (!f) return true;
    MergeLogInFile(f);
    FileClose(f);
    return true;
}
