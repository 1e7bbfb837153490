// The start-up confirmation and the registry write-access check.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

struct RegistryKey;

// NT family only (true at once on the 95 family): whether every key of the
// package's four registry trees can be written, or created under a writable
// parent. False after the message naming the first key that cannot.
bool CheckRegistryAccess();
// With option bit 0x1000: asks whether to install (or update); false on No.
// Without the bit, or silent, true.
bool ConfirmInstallation();

// The walk itself, on any registry: `open` opens `name` under `parent` (an
// empty name opens the parent itself) for writing or for reading.
enum RegistryOpenResult { kRegOpened, kRegDenied, kRegMissing, kRegOtherError };
struct RegistryAccessOps {
    RegistryOpenResult (*open)(void* parent, const char* name, bool write, void** key);
    void (*close)(void* key);
};
// Results of WalkRegistryTree.
enum : int32_t {
    kAccessOk = 1,
    kAccessFailedQuietly = 0,  // a denied key could not even be read: no message
    kAccessDenied = -1,        // `path` names the key that cannot be written
};
// Walks `node` (the tree's root node under the predefined key `root`, named
// `rootName`). On kAccessDenied `path` holds the key's path joined by "\".
int32_t WalkRegistryTree(const RegistryAccessOps& ops, void* root, const char* rootName, const RegistryKey& node,
                         ByteString& path);

extern const char* const kMsgNoRegistryAccess;
