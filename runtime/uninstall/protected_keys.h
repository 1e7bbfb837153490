// The registry keys no installation may delete: the roots and the
// well-known key trees that the system and every other program share
// ("Software", "Software\Microsoft\Windows\CurrentVersion\Run", ...). The
// builder refuses a removal code that deletes one of them, and the
// uninstaller keeps them whatever its log says. Portable; no Win32 calls.
#pragma once

#include <cstdint>

// True when deleting the key `path` (length bytes, parts separated by '\';
// empty parts, as in a leading, doubled or trailing backslash, are passed
// over) under the root `root` (0x80000000 HKCR, 0x80000001 HKCU, 0x80000002
// HKLM, 0x80000003 HKU; any other value counts as HKU) would delete a root
// or a shared key of the table. Names are compared without
// regard to letter case. Under HKU the first part (a user's hive) is itself
// protected and the rest is compared as under HKCU.
bool IsProtectedRegistryKey(uint32_t root, const char* path, uint32_t length);
