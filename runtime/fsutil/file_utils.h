// File-system utilities: folder paths with recording, versions, disk space,
// existence, deletion, the folder browse dialog.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

// --- folder creation and its record for the uninstaller ---

// Receives the full path of every folder CreateDirectoryPath creates, the
// outermost first. Null (the default) keeps them in CreatedFolders().
typedef void (*FolderRecorder)(const char* fullPath);
void SetFolderRecorder(FolderRecorder recorder);
// The folders recorded while no recorder was set (owned ByteString*, in
// creation order), for the uninstall log to take over.
PtrArray& CreatedFolders();
void RecordCreatedFolder(const char* fullPath);

// Creates every missing folder of an absolute path ("C:\a\b" or
// "\\server\share\a"), recording each one it creates. True when the whole
// path exists afterwards. A relative path gives false without a message; a
// failure to create shows "Couldn't create directory '%s'." (with the
// access-denied advice for system error 5) unless `quiet`. The current
// directory is restored in every case.
bool CreateDirectoryPath(const char* path, bool quiet);
// The text of that failure message for `component` and system error `error`.
void CreateFailureText(const char* component, uint32_t error, ByteString& out);

// --- versions ---

// 1; -1 no version information; -3 it cannot be read; -4 no fixed part.
int32_t GetFileVersion(const char* path, uint32_t* mostSignificant, uint32_t* leastSignificant);
// The first translation pair (language low 16 bits, code page high 16 bits)
// and the FileDescription of that translation (the path when it has none).
// 1; -1, -3 as GetFileVersion; -4 no (or a malformed) translation table.
int32_t GetFileTranslation(const char* path, uint32_t* translation, ByteString* description);
// 0 equal; 1 when the second is higher; -1 when it is lower (major, minor,
// build, revision as unsigned 16-bit numbers).
int32_t CompareVersions(uint32_t firstMost, uint32_t firstLeast, uint32_t secondMost,
                        uint32_t secondLeast);

// --- space, existence, deletion ---

enum : int32_t { kSpaceFreeForCaller = 1, kSpaceTotal = 2, kSpaceTotalFree = 3 };
// Bytes of the drive at `root` by mode; 0 when the system gives no answer.
uint64_t GetDiskSpace(const char* root, int32_t mode);
// GetDiskSpace's choice among the three byte counts of the extended query
// (free for the caller, total, total free), by mode: kSpaceTotal the total,
// kSpaceTotalFree the total free, any other mode the caller's free bytes.
uint64_t DiskSpaceByMode(int32_t mode, uint64_t callerFree, uint64_t total, uint64_t totalFree);
// The same from the older query's cluster counts: free clusters for
// kSpaceFreeForCaller and kSpaceTotalFree, all clusters otherwise.
uint64_t DiskSpaceFromClusters(int32_t mode, uint64_t clusterBytes, uint32_t freeClusters, uint32_t clusters);
// The root at which BrowseForFolder measures a selected path: "X:\" from
// its first character, or a "\\" path itself with a trailing backslash.
void SpaceRootOf(const char* path, ByteString& root);

bool IsEmptyText(const char* text);
// Entry `index` of a StringList's bytes ("a" NUL "b" NUL NUL), or null past
// the end, for a negative index, or for an empty list. `length` bounds the
// walk (a list without its closing NUL pair ends at `length`).
const char* StringListEntry(const uint8_t* data, uint32_t length, int32_t index);
// False for null or empty; true when the attributes can be read.
bool FileExists(const char* path);
// Clears the read-only attribute, then deletes. The deletion's success.
bool DeleteFileForce(const char* path);

// The shell's folder dialog with a free-space gate: OK is disabled while the
// selected drive has less than *requiredSize free. `buffer` (260 bytes)
// receives the chosen folder; unchanged on cancel.
void BrowseForFolder(void* owner, const char* prompt, char* buffer, const uint64_t* requiredSize);
