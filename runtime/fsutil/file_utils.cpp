// File-system utilities: the portable part.
#include "fsutil/file_utils.h"

#include "foundation/errors.h"

static const char* const kCreateFailed = "Couldn't create directory '%s'.";
static const char* const kAccessDeniedAdvice =
    " Error: Access denied; You may not have required privileges for installing this software. "
    "Please have your system administrator (or other user with higher privileges) install this "
    "software.";
static const uint32_t kErrorAccessDenied = 5;

void CreateFailureText(const char* component, uint32_t error, ByteString& out) {
    out.Clear();
    out.Format(kCreateFailed, component ? component : "");
    // The advice begins with a space, so it follows the first sentence directly.
    if (error == kErrorAccessDenied) out.Append(kAccessDeniedAdvice);
}

// Read anew for each folder recorded. Setting a recorder later does not pass on the folders that
// CreatedFolders() already holds.
static FolderRecorder g_Recorder = nullptr;

void SetFolderRecorder(FolderRecorder recorder) { g_Recorder = recorder; }

PtrArray& CreatedFolders() {
    static PtrArray folders;
    return folders;
}

void RecordCreatedFolder(const char* fullPath) {
    // A recorder replaces the list for this path, so a folder goes to one of the two and not to
    // both.
    if (g_Recorder) {
        g_Recorder(fullPath);
        return;
    }
    ByteString* copy = new ByteString(fullPath);
    if (!copy) FatalOutOfMemory();
    CreatedFolders().AllowDuplicates = 1;
    CreatedFolders().Insert(copy, -1);
}

int32_t CompareVersions(uint32_t firstMost, uint32_t firstLeast, uint32_t secondMost,
                        uint32_t secondLeast) {
    // Each argument packs two 16-bit numbers, the higher-ranking one on top: 0x00010002 and
    // 0x00030004 stand for 1.2.3.4.
    const uint32_t first[4] = {firstMost >> 16, firstMost & 0xFFFFu, firstLeast >> 16,
                               firstLeast & 0xFFFFu};
    const uint32_t second[4] = {secondMost >> 16, secondMost & 0xFFFFu, secondLeast >> 16,
                                secondLeast & 0xFFFFu};
    for (int i = 0; i < 4; i++) {
        if (first[i] != second[i]) return second[i] > first[i] ? 1 : -1;
    }
    return 0;
}

uint64_t DiskSpaceByMode(int32_t mode, uint64_t callerFree, uint64_t total, uint64_t totalFree) {
    return mode == kSpaceTotal ? total : mode == kSpaceTotalFree ? totalFree : callerFree;
}

uint64_t DiskSpaceFromClusters(int32_t mode, uint64_t clusterBytes, uint32_t freeClusters, uint32_t clusters) {
    bool free = mode == kSpaceFreeForCaller || mode == kSpaceTotalFree;
    // The product is formed in 64 bits: 4096 bytes times 2,000,000 clusters is 8,192,000,000,
    // which would not fit in 32.
    return clusterBytes * (free ? freeClusters : clusters);
}

bool IsEmptyText(const char* text) { return !text || !text[0]; }

const char* StringListEntry(const uint8_t* data, uint32_t length, int32_t index) {
    if (!data || index < 0) return nullptr;
    uint32_t at = 0;
    for (int32_t k = 0; k < index; k++) {
        while (at < length && data[at]) at++;
        // In "a" NUL "b" NUL NUL, index 1 arrives at offset 2, the "b"; index 2 arrives at offset
        // 4, the closing NUL, and gives null.
        at++;  // past the entry's NUL
    }
    // An entry must start inside the data, be non-empty (a NUL there is the
    // list's end) and end with a NUL inside the data.
    if (at >= length || data[at] == 0) return nullptr;
    uint32_t end = at;
    while (end < length && data[end]) end++;
    if (end >= length) return nullptr;
    return (const char*)data + at;
}

void SpaceRootOf(const char* path, ByteString& root) {
    root.Clear();
    if (!path || !path[0]) return;
    if (path[0] == '\\' && path[1] == '\\') {
        root.Assign(path);
        // The two leading backslashes were checked above, so Length is at least 2 here and the
        // index cannot wrap.
        if (root.Data[root.Length - 1] != '\\') root.AppendByte('\\');
        return;
    }
    root.AppendByte((uint8_t)path[0]);
    root.Append(":\\");
}
