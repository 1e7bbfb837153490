// File-system utilities: the portable part.
#include "fsutil/file_utils.h"

#include "foundation/errors.h"

static FolderRecorder g_Recorder = nullptr;

void SetFolderRecorder(FolderRecorder recorder) { g_Recorder = recorder; }

PtrArray& CreatedFolders() {
    static PtrArray folders;
    return folders;
}

void RecordCreatedFolder(const char* fullPath) {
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
    const uint32_t first[4] = {firstMost >> 16, firstMost & 0xFFFFu, firstLeast >> 16,
                               firstLeast & 0xFFFFu};
    const uint32_t second[4] = {secondMost >> 16, secondMost & 0xFFFFu, secondLeast >> 16,
                                secondLeast & 0xFFFFu};
    for (int i = 0; i < 4; i++) {
        if (first[i] != second[i]) return second[i] > first[i] ? 1 : -1;
    }
    return 0;
}

bool IsEmptyText(const char* text) { return !text || !text[0]; }

void SpaceRootOf(const char* path, ByteString& root) {
    root.Clear();
    if (!path || !path[0]) return;
    if (path[0] == '\\' && path[1] == '\\') {
        root.Assign(path);
        if (root.Data[root.Length - 1] != '\\') root.AppendByte('\\');
        return;
    }
    root.AppendByte((uint8_t)path[0]);
    root.Append(":\\");
}
