// Plain file access used by the portable readers (locator, table of
// contents, codec, file stream, log reader).
//
// On Windows a FileHandle is a Win32 HANDLE opened with CreateFileA; on the
// host it wraps a POSIX descriptor. The readers see only this interface, so
// the same code reads a package under Wine and inside `zelvan-build inspect`.
#pragma once

#include <cstdint>

typedef void* FileHandle;  // null means "not open"

// Opens an existing file for reading, sharing read access. Null on failure.
FileHandle FileOpenRead(const char* path);
// Creates (replacing) a file for reading and writing, sharing reads when
// `shareRead` is set, no sharing otherwise. Null on failure.
FileHandle FileCreate(const char* path, bool shareRead);
// Opens an existing file for reading and writing, sharing read access. Null
// on failure (also when the file does not exist).
FileHandle FileOpenReadWrite(const char* path);
// Ends the file at the current file pointer. True on success.
bool FileSetEnd(FileHandle f);
// Reads up to `count` bytes; returns the number read, or -1 on an error.
int32_t FileRead(FileHandle f, void* buffer, uint32_t count);
// Writes `count` bytes; returns the number written, or -1 on an error.
int32_t FileWrite(FileHandle f, const void* buffer, uint32_t count);
// Offsets are unsigned 32-bit, as the package format addresses a volume:
// every offset below 4 GiB works (past 2 GiB too).
// Moves the file pointer to `offset` from the start. True on success.
bool FileSeek(FileHandle f, uint32_t offset);
// The current file pointer; kFileNoPosition when it cannot be told or lies
// at 4 GiB or beyond.
static const uint32_t kFileNoPosition = 0xFFFFFFFFu;
uint32_t FileTell(FileHandle f);
// The file size; 0 for a file of 4 GiB or more, which no 32-bit offset can
// address (a reader then finds nothing in it).
uint32_t FileSize(FileHandle f);
void FileClose(FileHandle f);
// Last system error code of a failed file call (GetLastError / errno).
uint32_t FileLastError();
