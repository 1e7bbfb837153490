// The table of contents: its reader and the settings and record lists it
// fills (g_Setup.Toc).
//
// ReadToc runs once at start-up, before anything is shown. It locates the
// package, loads the twice-sealed table of contents named by header words 0
// and 4, unseals it and parses it front to back: the four registry trees,
// the seven record lists, then the settings block. Records live until the
// process ends. Settings that other state already owns are written there:
// WindowTitle, InstallDir, ProgramGroup, UninstallerName and Options into
// the g_Setup fields of those names, the silent flag into g_Setup.Silent, the
// variable list into g_Setup.Variables.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "format/toc_bits.h"
#include "foundation/state/records.h"
#include "foundation/state/toc_state.h"

// Results of ReadToc.
enum : int32_t {
    kTocOk = 1,
    kTocNotLocated = -1,    // LocatePackage failed (it showed its message where it has one)
    kTocNoTable = -2,       // header word 0 or 4 is zero
    kTocLoadFailed = -3,    // the sealed block could not be read from the executable
    kTocChecksum = -4,      // one of the two unsealing steps failed its checksum
    kTocDamaged = -5,       // checksums match, but a count or field runs past the end
};

// Reads the table of contents of g_Setup.ExePath into g_Setup (see the
// results above). On -4 and -5 nothing has been added to the lists; the
// caller shows "Couldn't read TOC. Aborting." for every negative result.
int32_t ReadToc();
// The same for any executable (host tools read a built setup with it).
int32_t ReadTocFrom(const char* path);
// Parses an unsealed table of contents (the steps after unsealing). 1, or
// kTocDamaged when a count or field runs past the end of `plain`.
int32_t ParseToc(ByteString& plain);
// Frees every record the reader created and empties the lists and the
// variable table (host tools and tests read several packages in a row).
void ClearToc();
