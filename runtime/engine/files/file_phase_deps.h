// What the file phase uses from the other subsystems, gathered in one place:
// the file stream and codec, conditions, variables and value formatting,
// file-system utilities and the uninstall log.
#pragma once

#include "stream/decompress.h"     // DecompressToFile
#include "engine/shared/conditions.h"   // EvaluateConditions
#include "stream/file_progress.h" // ReportFileProgress
#include "stream/file_stream.h"  // FileEntry, ReadFileEntry, the volume readers
#include "fsutil/file_utils.h"   // CreateDirectoryPath, GetFileVersion, GetFileTranslation
#include "text/value_format.h"   // MakeTempFileName
#include "text/variables.h"      // the three passes, GetVariableText
#include "uninstall/log_services.h"  // kSharedDllsKey
#include "uninstall/uninstall_log.h" // AddLogEntry, AddBackupLine, FormatBackupLine

