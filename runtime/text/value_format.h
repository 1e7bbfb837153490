// Small stateless routines: sizes and 64-bit numbers as text, the minute
// clock behind <DS2000>, hexadecimal identifiers, temporary file names,
// NUL-separated string lists, and the path bit permutation of the file stream.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// A UTC calendar time (the fields of SYSTEMTIME that the clock uses).
struct CivilTime {
    uint16_t year = 0;
    uint16_t month = 1;  // 1..12
    uint16_t day = 1;    // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
};

// "%d KB" below 1 MiB, else one digit after the separator in MB, GB or TB;
// the digit is the remainder in the lower unit divided by 100, capped at 9.
// FormatSize takes the separator from the user default locale ("," when
// there is none); FormatSizeWith is the same with a given separator.
void FormatSize(uint64_t bytes, ByteString& out);
void FormatSizeWith(uint64_t bytes, const char* separator, ByteString& out);

// Signed decimal into `out` (at least 21 bytes), NUL-terminated. Returns out.
char* FormatInt64(int64_t value, char* out);

// Minutes from 1 January of `year` 00:00 UTC to now; MinutesSinceYearAt
// takes "now" as an argument. A year not below now's year counts no years.
uint32_t MinutesSinceYear(uint16_t year);
uint32_t MinutesSinceYearAt(uint16_t year, const CivilTime& now);
// The current UTC time from the system clock.
CivilTime CurrentUtcTime();

// Hexadecimal from the last character up: "0".."9" are 0..9, every other
// character its code minus 55 ("A".."F" give 10..15). 0 for null or a text
// longer than 8 characters.
uint32_t ParseHex(const char* text);

// A name "<temp>qzt<n><extension>" of no existing file, n counting up from
// the tick count; written into `out` (260 bytes, zeroed first). Returns out.
char* MakeTempFileName(char* out, const char* extension);
// The portable core: `folder` ends with the separator, `start` is the first
// number tried.
char* MakeTempFileNameIn(char* out, const char* folder, const char* extension, int32_t start);
// The folder part of temporary names: "C:\" when the system gives no
// temporary path, else that path with a trailing backslash.
void TempNameFolder(const char* systemTemp, ByteString& out);

// Offsets of the entries of a NUL-separated list: offset 0 and after every
// NUL among the first length - 2 bytes. `offsets` is new[] (caller deletes).
// False when the buffer is null, starts with NUL or is shorter than 2 bytes.
bool SplitStringList(const uint8_t* buffer, uint32_t length, uint32_t** offsets, uint32_t* count);

// Restores the bits of every byte of a target path of the file stream (the
// packaging side permutes them with PermuteTargetPath).
void UnpermuteBytes(ByteString& text);
