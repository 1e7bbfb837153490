// The recursive file search behind FileSearch variables.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Searches `folder` (ending with the separator) and its subfolders, in the
// system's listing order, for a file (not a folder) named `name` ignoring
// case; folders whose name begins with "." are skipped. Pending window
// messages are processed after each folder listed without a hit.
//   1 found: `out` is the folder where the file lies (with its separator);
//   0 not found; -1 bad arguments; -3 the folder cannot be listed.
int32_t SearchFile(const char* folder, const char* name, ByteString* out);
// SearchFile over the root of every fixed drive, in listed order; the first
// result above 0 ends it. As SearchFile; -2 the drive list cannot be read,
// -4 it cannot be filled.
int32_t SearchFixedDrives(const char* name, ByteString* out);
