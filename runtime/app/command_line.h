// Reading the command line.
//
// "/SILENT" and "/REVERT" are matched anywhere in the upper-cased command
// line (a longer word that begins with a switch matches), as always.
//
// The administrators' switches (docs/command-line.md) are words of their
// own, letters in any case, each after a blank:
//   /LOG          a run log with the default name (RunLogDefaultPath)
//   /LOG=FILE     a run log at FILE ("/LOG="C:\a b\x.log"" for blanks)
//   /D=PATH       the destination; the rest of the line, blanks included,
//                 trailing blanks cut (so it must come last)
// Text inside /D=PATH is not searched for /LOG.
#pragma once

#include "foundation/byte_string.h"

struct CommandLineSwitches {
    bool Silent = false;
    bool Revert = false;
    bool Log = false;          // /LOG or /LOG=FILE
    ByteString LogPath;        // FILE; empty for /LOG alone
    bool HasDestination = false;
    ByteString Destination;    // PATH as given (may be empty: "/D=")
};

CommandLineSwitches ParseSwitches(const char* commandLine);

// The default log of a program: `tempFolder` (with or without a trailing
// backslash), then the base name of `exePath` without its extension, then
// ".log". "C:\Temp" and "D:\x\setup.exe" give "C:\Temp\setup.log".
ByteString RunLogDefaultPath(const char* tempFolder, const char* exePath);
