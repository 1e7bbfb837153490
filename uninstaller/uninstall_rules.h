// The uninstaller's decisions, kept apart from the Win32 calls that carry
// them out so that they build and are tested on the host: the command line,
// backup lines and the restore rule, shared entries, and what the stored
// registry flags ask for (docs/uninstall-log.md).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// ---------------------------------------------------------------- command line
struct UninstallSwitches {
    bool silent = false;    // "/SILENT": no window, no question, no report
    bool noRemove = false;  // "/NOREMOVE": leave the uninstaller's own file
    // The clean-up helper (a temporary copy of the uninstaller): the process
    // to wait for and the file whose removal follows its end.
    bool cleanup = false;
    uint32_t waitProcessId = 0;
    ByteString cleanupPath;    // the uninstaller's file
    ByteString cleanupFolder;  // the outermost folder to remove when empty
    // "/NOSCHEDULE": the folder was not recorded (the uninstaller's own
    // folder): removed when empty, never scheduled for the restart.
    bool noSchedule = false;
};
// The switch of the clean-up helper: "/CLEANUP:<pid> "<file>" "<folder>"";
// with "/NOREMOVE" the helper waits for the caller to delete the file.
static const char kCleanupSwitch[] = "/CLEANUP:";

// Reads the switches anywhere in the command line, letters in any case
// ("/SILENT", "/NOREMOVE"); the clean-up switch must be followed by a
// decimal process id, a space, a quoted file path, a space and a quoted
// folder path. Returns 1, or -1 when a
// clean-up switch is malformed (it then counts as absent).
int32_t ParseUninstallSwitches(const char* commandLine, UninstallSwitches& out);

// ---------------------------------------------------------------- backups
struct BackupLine {
    ByteString backupPath;  // the copy in the "Backup\" folder
    ByteString targetPath;  // the file it was copied from
    uint32_t versionMS = 0, versionLS = 0;  // of the file installed over it
    uint32_t timeHigh = 0, timeLow = 0;     // its last-write time
};
// Splits "backup TAB target TAB vMS TAB vLS TAB tHigh TAB tLow" (signed
// decimal numbers). 1, or -1 when a field is missing, empty or not a number.
int32_t ParseBackupLine(const char* line, BackupLine& out);

// What the target of a backup line looks like now.
struct TargetState {
    bool exists = false;
    uint32_t versionMS = 0, versionLS = 0;  // 0, 0 without a version resource
    uint64_t lastWriteTime = 0;             // FILETIME as one number
};
// Last-write times within this many 100-ns units count as equal: the FAT
// file systems keep times to 2 seconds.
static const uint64_t kTimeTolerance = 2 * 10000000ull;
// True when the backup goes back over its target: the target is missing, or
// still carries the recorded version (nothing newer replaced it since the
// installation) and, for a file without a version, the recorded last-write
// time.
bool ShouldRestoreBackup(const BackupLine& line, const TargetState& now);

// ---------------------------------------------------------------- shared files
// Splits a shared entry at "|ctrl": `path` without the suffix; true when the
// file is registered (its DllUnregisterServer is called at count zero).
bool ParseSharedEntry(const char* entry, ByteString& path);
// The next SharedDLLs count from the stored one (a missing value counts as
// 0): one less, never below 0. At 0 the value is deleted and the file goes.
uint32_t LowerSharedCount(uint32_t stored);

// ---------------------------------------------------------------- registry
enum KeyAction : int32_t {
    kKeyKeep = 0,           // flag 0x1 clear: the key stays, children handled
    kKeyRemoveWhenEmpty = 1,// 0x1: children handled, then deleted when empty
    kKeyRemoveTree = 2      // 0x1 and 0x4: deleted with everything under it
};
KeyAction KeyActionFor(uint32_t flags);
// A stored value is deleted when flag 0x1 is set.
bool ValueIsRemoved(uint32_t flags);

// ---------------------------------------------------------------- paths
// A set of paths compared without regard to letter case (the file systems
// of Windows), kept as a StringList-like buffer: "a NUL b NUL".
struct PathSet {
    ByteString bytes;
    void Add(const char* path);
    bool Contains(const char* path) const;
};
// The folder of a path: everything before its last backslash (empty when
// there is none).
ByteString FolderOfPath(const char* path);
// True when `path` lies inside `folder` (folder, backslash, more).
bool PathIsUnder(const char* path, const char* folder);

// ---------------------------------------------------------------- what is refused
// True when a file or folder path of the log may be removed: an absolute
// drive path below the drive's root, already in its normal form
// (NormaliseInstallPath gives it back unchanged: no '/', no empty, "." or
// ".." part, no device or stream name). A log the setup wrote holds only
// such paths; any other is refused and stays.
bool IsRemovableLogPath(const char* path);
// True when a logged key (`path` under the root handle `root`) may be
// deleted: not a root or a shared key (uninstall/protected_keys.h).
bool IsRemovableLogKey(uint32_t root, const char* path);
