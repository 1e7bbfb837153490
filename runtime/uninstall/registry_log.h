// The registry part of the uninstall log: the four registry trees of the
// table of contents (g_Setup.Toc.RegistryTrees) with their result marks and
// removal codes, written as node records (format/uninstall_log.h), read back
// from a stored log and extended by the plug-in's registry entries.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/records.h"

// Tree i (0 HKCR, 1 HKCU, 2 HKLM, 3 HKU) of the table of contents.
RegistryKey& RegistryTree(int i);

// The removal code a request code (stored flags) stands for: bit 0x2 gives
// 2, else 0x4 gives 4, else 0x8 gives 3, else a clear 0x1 gives 1, else 0.
uint32_t RemovalFromRequest(uint32_t request);
// The result state a request code adds: without 0x4 and 0x8, plus 0x2.
uint32_t StateFromRequest(uint32_t request);
// True when `code` is stronger than `old` in the order 1, 0, 2, 3, 4.
// Codes above 4 rank with 0.
bool IsStrongerRemoval(uint32_t code, uint32_t old);
// Stored flags of a subkey and of a value, from result and removal code.
uint32_t SubkeyFlags(uint32_t result, uint32_t removalCode);
uint32_t ValueFlags(uint32_t result, uint32_t removalCode);

// Gives `key` the removal code `code` when its own is 1 (keep) or when
// `code` is stronger and not 1; else the key keeps its code.
void MergeRemovalCode(RegistryKey* key, uint32_t code);

// Walks `path` ("A\B\C", may be empty) down from `node`, creating missing
// keys (case-insensitive names): the final key with the request's state and
// removal code, the keys on the way to it recorded (0x2) with code 1 (kept),
// and merges the request into the final key when it was there (see docs). Returns the final
// key; `created` (may be null) tells whether it was created.
RegistryKey* InsertRegistryPath(RegistryKey* node, const char* path, uint32_t request, bool* created);

// Moves registryKeyList and then registryValueList into the trees (request
// code 2; a value is appended with result 0x3 and removal code 0, so that
// it is written with flags 0x1) and empties
// both lists. An entry without a "\" after its root number is skipped.
void InsertPluginRegistryEntries();

// Appends the node record of `node` (values, then subkeys, recursively).
void WriteRegistryNode(ByteString& out, const RegistryKey& node);
// Appends the four node records in root order and releases every entry of
// the trees (the roots stay, with empty lists).
void WriteRegistryTrees(ByteString& out);
// Releases every value and subkey under the four roots.
void ClearRegistryTrees();
void ReleaseRegistryChildren(RegistryKey& node);

// Merges one stored node record at bytes[*pos] into `node` (null: only
// checks the record) and advances *pos. False when the record runs past
// the end of `bytes` (a damaged log); `node` may then be partly merged.
bool ReadLoggedRegistryTree(RegistryKey* node, const ByteString& bytes, uint32_t* pos);
// True when `bytes` holds exactly four well-formed node records.
bool CheckLoggedRegistryPart(const ByteString& bytes);
