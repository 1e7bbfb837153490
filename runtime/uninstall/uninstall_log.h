// UninstallLog: the recorder that files, folders, registry entries, shared
// files and backups are reported to while the installation runs, and the
// operations that write it into the uninstaller (format/uninstall_log.h).
//
// One object, g_Setup.Uninstall, empty at start-up. Lists are appended in
// place without duplicate checks; BuildLogText, FinishUninstallLog and
// MergeUninstallLog empty what they have written.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/uninstall_state.h"

// Makes CreateDirectoryPath record every directory it creates straight into
// directoryList, after moving there (in creation order) the ones it kept
// while no recorder was set. Start-up calls it once; every operation below
// that reads the lists calls it too, so no folder is missed.
void TakeOverCreatedFolders();

// Appends CR LF (when backupLines is not empty) and the line.
void AddBackupLine(const char* line);
// The backup line of the file installation: backup path, TAB, target path,
// then "\t%d\t%d\t%d\t%d" with versionMS, versionLS, the high and the low 32
// bits of the last-write time, all signed decimal.
void FormatBackupLine(ByteString& out, const char* backupPath, const char* targetPath,
                      uint32_t versionMS, uint32_t versionLS, uint32_t timeHigh, uint32_t timeLow);

// Composes the body (page block and log text), seals it twice into `out`
// (which is replaced) and empties the lists and trees it wrote. Returns 1.
int32_t BuildLogText(ByteString& out);
// The log text alone, without the page block and without sealing; empties
// what it wrote like BuildLogText. Exposed for the merge and the tests.
void ComposeLogText(ByteString& out);
// The uninstall root as written into the log: the package's template after
// pass 2, pass 3 and pass 1 (kept expanded in the template); empty when
// omitUninstallRoot is set.
ByteString ExpandedUninstallRoot();

// After all phases of the install run: writes the log into a new uninstaller
// at the uninstaller path, or merges into the one there. False only when the
// copied uninstaller cannot be opened or is empty (message 140 shown).
bool FinishUninstallLog(void* ownerWindow);
// Merges the entries recorded since the last write into the log of the
// uninstaller at the uninstaller path. Always true; any problem with that
// file (missing, unreadable, damaged block, sections out of order) leaves it
// exactly as it was.
bool MergeUninstallLog();
// True when anything was recorded since the lists were last written (the
// callers of MergeUninstallLog after the last hooks ask this first).
bool HasNewLogEntries();
// The abort path: undoes what the installation did so far (see docs).
void RollBack();
// For the abort path after a merge: puts the entries that MergeUninstallLog
// moved into an earlier uninstaller back in front of the lists (and the
// registry sets into the trees), so that the rollback undoes them too.
void TakeBackMergedEntries();
// Then puts the log of that uninstaller back as it was before the first
// merge. True when there was nothing to restore or it was written.
bool RestoreMergeTarget();

// Around the creation of shortcuts: an empty file at the uninstaller path so
// that shortcuts can point to it.
void CreateUninstallerPlaceholder();
void RemoveUninstallerPlaceholder();

// The uninstaller path U: the <UninstallerName> template expanded in place
// (pass 2, pass 1, pass 3; the expanded form is kept) and copied into a
// 260-byte buffer (truncated to 259 bytes and a NUL).
void UninstallerPath(char* buffer260);
