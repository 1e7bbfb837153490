// The removal steps of the uninstaller, in the order RunRemoval takes them:
// shared files, backups, files, registry, directories. Each step reports
// what it could not remove into a RemovalReport; nothing here shows a window.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "uninstall/log_reader.h"
#include "uninstaller/uninstall_rules.h"

struct RemovalReport {
    ByteString notRemoved;   // one item per line, CR LF between lines
    int32_t notRemovedCount = 0;
    int32_t scheduledCount = 0;  // files and folders left for the next restart
    PathSet scheduled;           // their paths
    void Add(const char* kind, const char* what);
    void Scheduled(const char* path);
    // A logged path or key that is not removed whatever the log says
    // (IsRemovableLogPath, IsRemovableLogKey): reported as an item that
    // stayed, and a line "uninstall: refused KIND WHAT" on the debug output.
    void Refused(const char* kind, const char* what);
};

// Called between the steps and every few items: the step's text index
// (UninstallText) and a percentage of the whole removal.
typedef void (*RemovalProgress)(int32_t textIndex, uint32_t percent);

// What the removal must leave to the clean-up after the process ends: the
// uninstaller's own file and the recorded folders that hold it.
struct OwnFile {
    mutable ByteString path;       // the running uninstaller (mutable: CStr)
    mutable ByteString topFolder;  // the outermost recorded directory holding it, or empty
};

// Deletes a file (read-only cleared first). 1 deleted or already missing,
// 2 in use and scheduled for deletion at the next restart, -1 neither.
int32_t DeleteOrSchedule(const char* path, RemovalReport& report);

// Shared entries, newest first: lowers each SharedDLLs count; at zero
// deletes the value, calls DllUnregisterServer for "|ctrl" entries and
// deletes the file. Files whose count stays above zero, or that could not
// be counted, go into `handled` (the file step passes them over).
void RemoveSharedFiles(const StringList& shared, PathSet& handled, RemovalReport& report);
// Backup lines in recorded order: restores a backup over its target when
// ShouldRestoreBackup says so, deletes the backup copy and then its
// "Backup\" folder when empty. Every target goes into `handled`.
void RestoreBackups(const StringList& backups, PathSet& handled, RemovalReport& report);
// Files newest first, except `handled` ones and the uninstaller itself.
void RemoveFiles(const StringList& files, const PathSet& handled, const OwnFile& own,
                 RemovalReport& report);
// Directories newest first (children before parents), each when empty. A
// folder that holds a file scheduled for the restart is scheduled too;
// folders holding the uninstaller are left to the clean-up.
void RemoveDirectories(const StringList& directories, const OwnFile& own, RemovalReport& report);
// The four stored registry trees, by the flag rules (docs/uninstall-log.md).
void RemoveRegistry(const LoggedKey* roots, RemovalReport& report);

// All steps in order, with progress reports (progress may be null).
void RunRemoval(const UninstallLogData& log, const OwnFile& own, RemovalProgress progress,
                RemovalReport& report);
// The outermost recorded directory that holds `ownPath` (empty when none).
ByteString OutermostFolderHolding(const StringList& directories, const char* ownPath);
