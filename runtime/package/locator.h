// The package locator: finds the package tail at the end of the executable
// (also behind a certificate table added by signing) and loads the
// PackageHeader into g_Setup.PackageHeader.
#pragma once

#include <cstdint>

// Result codes of LocatePackage.
enum : int32_t {
    kLocateOk = 1,
    kLocateOpenFailed = -1,       // the executable could not be opened
    kLocateOffsetReadFailed = -2, // the header offset word could not be read
    kLocateHeaderReadFailed = -3, // the header could not be read
    kLocateSizeMismatch = -4,     // reserved length, header length or word 232 inconsistent
    kLocateNoEndMarkers = -5,     // no end markers, at the end or before a certificate table
};

extern const char* const kMsgFileSizeMismatch;
extern const char* const kMsgChecksumMismatch;

// Locates the package of g_Setup.ExePath. Shows the message of a -4 or -5
// result (nothing in silent mode). The file is closed on every return.
int32_t LocatePackage();
// The same for any file; the portable entry that host tools use.
int32_t LocatePackageIn(const char* path);
