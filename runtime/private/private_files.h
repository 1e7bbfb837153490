// The setup's private folder and the files in it that the setup later runs
// or loads (docs/security.md, "Files the setup writes and runs").
//
// The folder "<temp>\qzt<n>" is made by this process (CreateDirectory fails
// for a name that exists; the next name is tried), so nobody planted a file
// in it beforehand. A file the setup writes there is then held: opened for
// reading with read sharing only (nobody can write, delete or rename it
// while the handle is open), and its content is checked on that handle
// against the size and CRC-32 the setup expects. It stays held until the
// clean-up, so what is started or loaded is what was checked.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"

// One held file: its path, the open handle, the checked size and CRC.
struct HeldFile {
    ByteString Path;
    FileHandle Handle = nullptr;
    uint32_t Size = 0;
    uint32_t Crc = 0;
};

// Makes the private folder in the system's temporary folder (once; later
// calls return the first result). False when no new folder can be made
// after 1000 names.
bool CreatePrivateFolder();
// The same with the first number to try (CreatePrivateFolder starts from the
// clock and the process id).
bool CreatePrivateFolderFrom(uint32_t start);
// A name "<private folder>\qzt<n><extension>" of no existing file; the
// private folder is made first when needed. Empty when it cannot be made.
void MakePrivateFileName(ByteString& out, const char* extension);
// Opens `path` for reading with read sharing only, reads it whole and
// compares its length and CRC-32 with `size` and `crc`; on a match the
// handle stays open in the list of held files. False (nothing held) when
// the file cannot be opened so, cannot be read, or differs.
bool HoldVerifiedFile(const char* path, uint32_t size, uint32_t crc);
// The held file of `path` (compared without regard to letter case), or null.
const HeldFile* FindHeldFile(const char* path);
// Copies the content of a held file, read through its own handle, into
// `destination`, which is created or replaced (no sharing while it is
// written), followed by `tailLength` bytes of `tail`; what was read must
// have the held size and CRC-32. False (destination deleted) on any failure.
bool CopyHeldFile(const HeldFile& held, const char* destination, const uint8_t* tail, uint32_t tailLength);
// CRC-32 of `size` bytes at `offset` of the setup's executable (the raw
// items that are copied, not expanded). False when they cannot be read.
bool PackageRangeCrc(uint32_t offset, uint32_t size, uint32_t* crc);
// Closes the held handle of `path` (when held) and deletes the file.
void DeletePrivateFile(const char* path);
// Closes every held handle, deletes every file left in the private folder
// and removes it. Nothing happens when no folder was made.
void RemovePrivateFolder();
