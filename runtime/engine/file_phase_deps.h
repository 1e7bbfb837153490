// What the file phase uses from the other subsystems, gathered in one place:
// the file stream and codec, conditions, variables and value formatting,
// file-system utilities and the uninstall log.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "package/records.h"
#include "text/value_format.h"  // MakeTempFileName, UnpermuteBytes
#include "text/variables.h"

// ---- file-system utilities (pending: fsutil)
bool CreateDirectoryPath(const char* path, bool quiet);
int32_t GetFileVersion(const char* path, uint32_t* ms, uint32_t* ls);
int32_t GetFileTranslation(const char* path, uint32_t* translation, ByteString& description);


// ---- file stream (pending: engine/file_stream)
struct FileEntry {
    uint32_t componentIndex;
    uint32_t installTypes;
    uint32_t fileFlags;
    uint32_t attributeFlags;
    uint64_t lastWriteTime;
    uint64_t creationTime;
    uint32_t versionMS;
    uint32_t versionLS;
    uint32_t translation;
    uint32_t nameLength;
    uint32_t VolumeCount;
    uint32_t dataSize;
    uint32_t registerOrder;
    uint32_t conditionFlags;
};
