// The recording services of the plug-in service table, slots 0 to 5.
//
// Each takes NUL-terminated texts and 32-bit numbers, returns a signed
// 32-bit result and uses the standard Windows calling convention (the
// callee removes its arguments), so their addresses go into the table as
// they are.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

#if defined(_WIN32)
#define LOG_SERVICE __stdcall
#else
#define LOG_SERVICE
#endif

// Slot 0. -1 for a null or empty path; else the path is added to fileList: 1.
int32_t LOG_SERVICE AddUninstallFile(const char* path);
// Slot 1. -1 unless root is 0x80000000..0x80000003 and the subkey is not
// empty; else "%d\%s" is added to registryKeyList: 1.
int32_t LOG_SERVICE AddUninstallRegistryKey(uint32_t root, const char* subkey);
// Slot 2. -1 unless root is one of the four, the subkey is not empty and
// the value name is not null (empty names the default value); else
// root\subkey\\name is added to registryValueList (exactly two backslashes
// before the name): 1.
int32_t LOG_SERVICE AddUninstallRegistryValue(uint32_t root, const char* subkey, const char* valueName);
// Slot 3 (Windows). -1 for an empty path; -2 when the SharedDLLs key of
// HKEY_LOCAL_MACHINE (kSharedDllsKey) cannot be opened for reading and
// writing; else the path's DWORD count (0 when missing) is raised by one and
// written back, the path is added to sharedList: 1.
int32_t LOG_SERVICE AddSharedFile(const char* path);
// The shared-file count of `path` under kSharedDllsKey raised by one (a
// missing or malformed value counts as 0): the new count, or 0 when the key
// cannot be opened. AddSharedFile and the file phase both count with it.
uint32_t RaiseSharedCount(const char* path);
// Slot 4 (Windows). -1 for an empty path; -2 when the file cannot be opened
// for reading; else its version and last-write time are read, the backup is
// made and recorded as the file installation does: 1.
int32_t LOG_SERVICE BackupFile(const char* path);
// Slot 5 (Windows). -1 for an empty path; else the directory path is created
// quietly, every new directory recorded: 1 on success, -2 on failure.
int32_t LOG_SERVICE CreateUninstallDirectory(const char* path);

// The entry texts of slots 1 and 2 (shared with the tests).
static const char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

void FormatRegistryKeyEntry(ByteString& out, uint32_t root, const char* subkey);
void FormatRegistryValueEntry(ByteString& out, uint32_t root, const char* subkey,
                              const char* valueName);
