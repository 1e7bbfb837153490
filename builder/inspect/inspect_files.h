// `zelvan-build inspect`: the file stream, read with the runtime's reader.
#pragma once

#include <cstdio>

// Lists every entry of the package located last (g_Setup.PackageHeader):
// target path, storage, size, flags, volumes, condition. False when an
// entry cannot be read or a volume it needs is missing.
bool InspectFileStream(const char* path, FILE* out);
