// ExtractFileStream: every entry of the file stream written to a folder,
// without selection, conditions or replace rules. It serves tests and the
// silent path until the install run's InstallFiles takes over; it walks the
// stream exactly as InstallFiles does (consumed mark, re-synchronising over
// volumes).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Results.
enum : int32_t {
    kExtractNoPackage = -1,  // no package header, or no file stream in it
    kExtractDamaged = -2,    // an entry could not be read
    kExtractFailed = -3,     // a file could not be written
};

// The output path of a stored target path: a leading placeholder
// ("<InstallDir>") becomes `folder`; a path without one is used as stored.
// Separators become the platform's.
ByteString ExtractTargetPath(const ByteString& target, const char* folder);

// Reads the package of g_Setup.ExePath (its header must be loaded) and
// writes every entry. Returns the number of entries written, or a result.
int32_t ExtractFileStream(const char* folder);
