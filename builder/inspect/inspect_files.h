// `zelvan-build inspect`: the file stream, read with the runtime's reader.
#pragma once

#include <cstdio>
#include <functional>

#include "foundation/byte_string.h"
#include "stream/file_stream.h"

// Calls `each` for every entry of the package located last
// (g_Setup.PackageHeader), in stored order, with its 1-based number, the
// entry, its target path (unpermuted) and its first and last volume. False
// (message on standard error) when an entry cannot be read or a volume it
// needs is missing.
using FileEntryVisitor =
    std::function<void(uint32_t number, const FileEntry& e, const ByteString& target, uint32_t first, uint32_t last)>;
bool WalkFileStream(const char* path, const FileEntryVisitor& each);

// How an entry's data is stored: "external", "raw" or "compressed".
const char* StorageOf(const FileEntry& e);

// Lists every entry: target path, storage, size, flags by name, volumes,
// condition.
bool InspectFileStream(const char* path, FILE* out);
