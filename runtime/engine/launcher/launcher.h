// Launcher mode: the package's file phase unpacks an inner installer into
// the setup's private folder (TempFolder is that folder in launcher mode);
// RunLauncher holds and checks it, starts it, waits for it and cleans up
// (docs/launcher.md).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

struct FileEntry;

// The inner installer's command line: `command` in double quotes, then
// " /silent" when `silent`, then " /revert" when `revert`.
void LauncherCommandLine(const ByteString& command, bool silent, bool revert, ByteString& out);
// Whether the inner installer's exit code means success. It was started with
// the launcher's own exit-code convention: success is non-zero without
// "/revert", zero with it.
bool LauncherChildSucceeded(uint32_t exitCode, bool revert);
// Reads the size and CRC-32 that a gzip member of `memberLength` bytes
// promises from `tail`, its last 8 bytes (CRC-32 then ISIZE, little-endian).
// False when `memberLength` is below the 18 bytes of the smallest member.
bool ReadMemberTrailer(const uint8_t tail[8], uint32_t memberLength, uint32_t* size, uint32_t* crc);

// Launcher mode only: notes the size and CRC-32 that the package promises
// for the file just written to `target` from the entry's data at
// `dataPosition` of the current volume, so that RunLauncher can check the
// file it starts. Data spread over volumes and external files are not
// noted (they cannot be checked, so they are not started).
void NoteLauncherFile(const FileEntry& e, const ByteString& target, uint32_t dataPosition);
// Runs the inner installer and cleans up. True on success by the child's
// exit code.
bool RunLauncher();
