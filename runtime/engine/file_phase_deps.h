// What the file phase uses from the other subsystems, gathered in one place:
// the file stream and codec, conditions, variables and value formatting,
// file-system utilities and the uninstall log.
#pragma once

#include "engine/conditions.h"   // EvaluateConditions
#include "fsutil/file_utils.h"   // CreateDirectoryPath, GetFileVersion, GetFileTranslation
#include "text/value_format.h"   // MakeTempFileName
#include "text/variables.h"      // the three passes, GetVariableText
#include "uninstall/log_services.h"  // kSharedDllsKey
#include "uninstall/uninstall_log.h" // AddLogEntry, AddBackupLine, FormatBackupLine

// ---- file stream (pending: engine/file_stream)
struct FileEntry {
    uint32_t componentIndex = 0;
    uint32_t installTypes = 0;
    uint32_t fileFlags = 0;
    uint32_t attributeFlags = 0;
    uint64_t lastWriteTime = 0;
    uint64_t creationTime = 0;
    uint32_t versionMS = 0;
    uint32_t versionLS = 0;
    uint32_t translation = 0;
    uint32_t nameLength = 0;
    uint32_t VolumeCount = 0;
    uint32_t dataSize = 0;
    uint32_t registerOrder = 0;
    uint32_t conditionFlags = 0;
};
