// The folder values of the installer (<WindowsDir>, <ProgramFiles>, ...), the
// runtime variables <DS2000> and <IsAdmin>, and the special-folder lookups.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Fills every folder value of g_Setup, <SystemDrive> and <Date>, then appends
// the <DS2000> and <IsAdmin> records. Called once at start-up, before the
// table of contents is read. Reports nothing: a folder that cannot be found
// is stored empty (Program Files and Common Files fall back to fixed texts).
void InitFolderValues();

// Stores `path` (one trailing backslash removed, in place) as `longValue`
// and, when `shortValue` is given, the system's short form of it (empty on
// failure).
void SetFolderValue(char* path, ByteString& longValue, ByteString* shortValue);

// The folder of a CSIDL into `buffer` (260 bytes): the Shell Folders
// registry values first, then the shell. True when a path was found.
bool SpecialFolderPath(int csidl, char* buffer);
// The folder of a CSIDL in UTF-16 (260 characters), from the shell only.
bool SpecialFolderPathWide(int csidl, wchar_t* buffer);

// Whole days from 1 January 2000 00:00 UTC to `minutesSince2000` (unsigned).
uint32_t DaysSince2000(uint32_t minutesSince2000);
