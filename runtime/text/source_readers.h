// The system readers behind sourced variables: INI files, the registry, the
// busy dialog of a file search. Windows: the profile and registry API; host:
// every source is missing (the defaults apply).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// The INI string read into a 260-byte buffer: `out` gets at most 259 bytes,
// `def` when the file, section or key is missing.
void IniReadText(const char* file, const char* section, const char* key, const char* def,
                 ByteString& out);
// The INI integer read; `def` when missing.
int32_t IniReadNumber(const char* file, const char* section, const char* key, int32_t def);

// Opens `subkey` under the predefined root `root` (a handle value such as
// 0x80000002) with query-value access. True when the open succeeds.
bool RegistryKeyExists(uint32_t root, const char* subkey);
// True when the key opens and a query of the value `name` succeeds.
bool RegistryValueExists(uint32_t root, const char* subkey, const char* name);

// The registry reader: `out` receives the value's data, exactly its size in
// bytes (cleared first). Results:
//   1 success; -1 no out pointer; -4 the key cannot be opened;
//   -3 the size query fails; -2 the read fails.
int32_t ReadRegistryValue(uint32_t root, const char* subkey, const char* name, ByteString* out);

// The modeless busy dialog (dialog resource 18) showing `text`, owned by the
// active page's window, else the closing page's, else the main window.
// Returns a handle to close, or null when it could not be shown.
void* OpenBusyDialog(const char* text);
void CloseBusyDialog(void* dialog);

// Portable: the first four bytes of registry data as a little-endian number
// (shorter data zero-extended).
int32_t RegistryDataNumber(const ByteString& data);
