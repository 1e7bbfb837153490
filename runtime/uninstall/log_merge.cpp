// MergeUninstallLog: the new entries into the log of the uninstaller that is
// already at the uninstaller path.
#include <cstring>

#include "format/uninstall_log.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "uninstall/log_merge.h"
#include "uninstall/log_reader.h"
#include "foundation/string_list.h"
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

static void AppendList(StringList& to, const StringList& from) {
    for (const char* e = from.First(); e; e = from.Next(e)) AddLogEntry(to, e);
}

static void AppendLines(ByteString& to, const ByteString& lines) {
    if (!lines.Length) return;
    if (to.Length) to.Append(kLineEnd);
    to.Append(lines);
}

// The entries about to be merged, kept aside (MergedEntries) when the
// merge takes them.
struct MergedEntries {
    StringList files, directories, shared, keys, values;
    ByteString backupLines, registry;
};

static void CopyEntries(MergedEntries& m) {
    TakeOverCreatedFolders();
    UninstallLog& u = g_Setup.Uninstall;
    AppendList(m.files, u.fileList);
    AppendList(m.directories, u.directoryList);
    AppendList(m.shared, u.sharedList);
    AppendList(m.keys, u.registryKeyList);
    AppendList(m.values, u.registryValueList);
    m.backupLines = u.backupLines;
    // Before the registry phase the trees hold the package's records, not
    // changes of this run (the merge drops them then).
    if (u.registryRecorded)
        for (uint32_t i = 0; i < kRootCount; i++) WriteRegistryNode(m.registry, RegistryTree((int)i));
}

static void KeepEntries(MergedEntries& m) {
    UninstallLog& u = g_Setup.Uninstall;
    AppendList(u.mergedFiles, m.files);
    AppendList(u.mergedDirectories, m.directories);
    AppendList(u.mergedShared, m.shared);
    AppendList(u.mergedKeys, m.keys);
    AppendList(u.mergedValues, m.values);
    AppendLines(u.mergedBackupLines, m.backupLines);
    u.mergedRegistry.Append(m.registry);
}

// The log of the open uninstaller `f` as it is now: true with its
// executable size and the bytes from there to the end.
static bool ReadLogTail(FileHandle f, uint32_t* size, ByteString& tail) {
    ByteString body;
    if (ReadSealedLog(f, body, size) != kLogRead) return false;
    uint32_t end = FileSize(f);
    if (end <= *size || !FileSeek(f, *size)) return false;
    tail.Resize(end - *size);
    return FileRead(f, tail.Data, tail.Length) == (int32_t)tail.Length;
}

bool MergeUninstallLog() {
    char path[260];
    UninstallerPath(path);
    FileHandle f = path[0] ? FileOpenReadWrite(path) : nullptr;
    if (!f) return true;
    UninstallLog& u = g_Setup.Uninstall;
    uint32_t size = 0;
    ByteString tail;
    bool first = !u.mergeTarget.Length;
    bool tailRead = first && ReadLogTail(f, &size, tail);
    MergedEntries m;
    CopyEntries(m);
    int32_t r = MergeLogInFile(f);
    FileClose(f);
    // The entries left the lists (merged, or lost to a failed write): the
    // abort path gets them from here, and the file's old log with them.
    if (r == 1 || r == kMergeWriteFailed) {
        KeepEntries(m);
        if (first && tailRead) {
            u.mergeTarget.Assign(path);
            u.mergeTargetSize = size;
            u.mergeTargetTail = tail;
        }
    }
    return true;
}

static void PutInFront(StringList& list, StringList& aside) {
    StringList later;
    AppendList(later, list);
    list.Clear();
    AppendList(list, aside);
    AppendList(list, later);
    aside.Clear();
}

void TakeBackMergedEntries() {
    TakeOverCreatedFolders();
    UninstallLog& u = g_Setup.Uninstall;
    PutInFront(u.fileList, u.mergedFiles);
    PutInFront(u.directoryList, u.mergedDirectories);
    PutInFront(u.sharedList, u.mergedShared);
    PutInFront(u.registryKeyList, u.mergedKeys);
    PutInFront(u.registryValueList, u.mergedValues);
    ByteString lines(u.mergedBackupLines);
    AppendLines(lines, u.backupLines);
    u.backupLines = lines;
    u.mergedBackupLines.Clear();
    uint32_t pos = 0;
    bool ok = true;
    while (ok && pos < u.mergedRegistry.Length)
        for (uint32_t i = 0; ok && i < kRootCount; i++) ok = ReadLoggedRegistryTree(&RegistryTree((int)i), u.mergedRegistry, &pos);
    if (u.mergedRegistry.Length) u.registryRecorded = 1;
    u.mergedRegistry.Clear();
}

bool RestoreMergeTarget() {
    UninstallLog& u = g_Setup.Uninstall;
    if (!u.mergeTarget.Length) return true;
    FileHandle f = FileOpenReadWrite(u.mergeTarget.CStr());
    bool ok = f && FileSeek(f, u.mergeTargetSize) &&
              FileWrite(f, u.mergeTargetTail.Data, u.mergeTargetTail.Length) == (int32_t)u.mergeTargetTail.Length &&
              FileSetEnd(f);
    if (f) FileClose(f);
    u.mergeTarget.Clear();
    u.mergeTargetTail.Clear();
    return ok;
}
