// The uninstall log as the state holds it (g_Setup.Uninstall): what the run
// created and changed. uninstall/uninstall_log.h writes and merges it.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/string_list.h"

struct UninstallLog {
    ByteString extractedUninstaller;  // the uninstaller extracted at start-up
    StringList fileList;              // files the installation created
    StringList directoryList;         // directories created, parents first
    StringList registryKeyList;       // plug-in keys: "%d\%s"
    ByteString backupLines;           // backup lines separated by CR LF
    StringList registryValueList;     // plug-in values: "%d\%s\\%s"
    StringList sharedList;            // shared files, "|ctrl" when registered
    uint8_t logWritten = 0;           // the installed uninstaller carries the log
    uint8_t registryRecorded = 0;     // the registry phase has started
    uint8_t omitUninstallRoot = 0;    // write without the uninstall root (rollback)
    uint8_t placeholderCreated = 0;   // an empty file stands at the uninstaller path
    // What this run merged into an uninstaller that was there before, so
    // that the abort path can still undo it and put that file back: its
    // path, its size without the log, the log as it was before the first
    // merge (the bytes from that size to the end), and every entry merged.
    ByteString mergeTarget;
    uint32_t mergeTargetSize = 0;
    ByteString mergeTargetTail;
    StringList mergedFiles, mergedDirectories, mergedShared, mergedKeys, mergedValues;
    ByteString mergedBackupLines;
    ByteString mergedRegistry;        // sets of four node records, one per merge
};
