// The setup's own fonts and libraries, unpacked from the package into the
// temporary folder at start-up (the fonts registered while the setup runs).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Expands each setup font (header words 40, 44) into a ".TTF", makes its
// ".FOT" and adds that to the system's font table; both paths are appended
// to g_Setup.Res.SetupFontList. False when a font fails to unpack (its file
// is deleted); true for a count below 1.
bool InstallSetupFonts();
// Removes every setup font from the font table and deletes both files.
void RemoveSetupFonts();

// Expands the compressed library whose offset and size are the header
// words at `headerOffset` and 4 bytes after it into a new ".DLL" file named
// in `outPath`. False when either word is 0 or the expansion fails (the
// file is then deleted).
bool ExtractLibrary(ByteString& outPath, uint32_t headerOffset);

// Expands the compressed item at `offset` (size `size`) of the executable
// into a new temporary file with `extension`, named in `outPath`. False on
// failure, with the file deleted.
bool ExpandItemToTemp(ByteString& outPath, uint32_t offset, uint32_t size, const char* extension);
// The same for a raw item, copied.
bool CopyItemToTemp(ByteString& outPath, uint32_t offset, uint32_t size, const char* extension);
