// The file phase of the install run: InstallFiles walks the package's file
// entries and puts each wanted file in place, and the steps it is made of.
//
// What it leaves for later phases is in g_Setup (the file-installation group
// of setup_state.h): the self-registration queue, the pending replacements,
// the slideshow and music lists and the launcher's cleanup list, plus the
// entries of the uninstall log.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"

struct FileEntry;

// True when the loop reached its end; false when the installation must stop
// (a folder that cannot be created, no write privilege, an external source
// whose absence the user would not skip). Files that are skipped or fail to
// expand do not make it fail.
bool InstallFiles();

// The replace decision for an existing target, with its questions: true
// replaces (after the backup and the read-only clearing or the delete of the
// chosen rule), false keeps the existing file.
bool ShouldReplace(const FileEntry& entry, const char* target);

// Outcomes of HandleLockedTarget.
enum : int32_t {
    kLockedNothingDone = 0,
    kLockedToTemporary = 1,  // target now names a temporary file replaced at restart
    kLockedMovedAside = 2,   // the locked file was moved to `aside`, deleted at restart
};
// 1: go on (with `target` possibly changed), 0: skip the file (the user
// cancelled, or silent mode). Sets `outcome`; `aside` for outcome 2.
int32_t HandleLockedTarget(ByteString& target, int32_t& outcome, ByteString& aside);

// Copies the target to <InstallDir>\Backup\ and records the backup line
// (the entry's version and last-write time). True when the copy was made.
bool BackupReplacedFile(const char* target, uint32_t versionMS, uint32_t versionLS, uint64_t lastWriteTime);

// Raises the SharedDLLs count of `path` and records it in the shared list
// ("|ctrl" appended when the file is also self-registered). Does nothing when
// the SharedDLLs key cannot be opened. Returns the new count, 0 when nothing
// was done.
uint32_t CountSharedFile(const char* path, bool selfRegister);

// Times and attributes asked for by the entry.
void ApplyFileAttributes(const char* target, const FileEntry& entry);
// The same for a file still open from its writing (read and write access):
// the times and the attributes are set through the handle, which is then
// closed. Where the system has no call to change attributes through a handle,
// they are set by path after the close. The result equals ApplyFileAttributes
// after a close.
void ApplyFileAttributesAndClose(FileHandle file, const char* target, const FileEntry& entry);

// False (after its message) when creating a file in `folder` is refused with
// access denied; true otherwise.
bool ProbeWritePrivilege(const char* folder);
