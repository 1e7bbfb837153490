// Folder listing and message pumping behind the recursive file search.
// Windows: FindFirstFileA over "folder*.*" and PeekMessage; host: opendir.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

#ifdef _WIN32
static const char kDirSeparator = '\\';
#else
static const char kDirSeparator = '/';
#endif

struct DirEntry {
    ByteString name;
    bool isFolder = false;
};

// Starts listing `folder` (which ends with the separator). Null when the
// folder cannot be listed.
void* DirOpen(const char* folder);
// The next entry in the system's order ("." and ".." included); false at the end.
bool DirNext(void* listing, DirEntry& entry);
void DirClose(void* listing);

// Dispatches the window messages waiting in the thread's queue.
void ProcessPendingMessages();

// The roots ("C:\") of the fixed drives, in the order the system lists the
// logical drives, appended to `roots` (owned ByteString* entries).
// 1; -2 when the drive list cannot be read; -4 when it cannot be filled.
int32_t ListFixedDriveRoots(struct PtrArray& roots);
