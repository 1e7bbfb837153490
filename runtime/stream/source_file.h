// What the file readers learn from a source file on the installation media.
#pragma once

#include <cstdint>

struct SourceFileInfo {
    uint32_t size = 0;
    uint64_t creationTime = 0;   // FILETIME
    uint64_t lastWriteTime = 0;  // FILETIME
    uint32_t versionMS = 0;      // 0 without a version resource
    uint32_t versionLS = 0;
    uint32_t translation = 0;    // first language/code-page pair, language in the low 16 bits
};

// False when the file cannot be opened.
bool ReadSourceFileInfo(const char* path, SourceFileInfo& info);
// Clears the read-only attribute of `path` and deletes it (failures ignored).
void DeleteForReplace(const char* path);
// Creates `folder` and every missing folder above it. True when it exists
// afterwards.
bool MakeFolderPath(const char* folder);
