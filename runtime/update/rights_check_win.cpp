// The registry write-access check on the Windows registry.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "update/rights_check.h"

namespace {

// Translates Windows error codes into the results the walk understands. It opens keys and never
// creates one, so the check leaves the registry unchanged.
RegistryOpenResult OpenKey(void* parent, const char* name, bool write, void** key) {
    REGSAM access = write ? (STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) : KEY_READ;
    HKEY k = nullptr;
    LONG r = RegOpenKeyExA((HKEY)parent, name, 0, access, &k);
    if (r == ERROR_SUCCESS) {
        *key = k;
        return kRegOpened;
    }
    if (r == ERROR_ACCESS_DENIED) return kRegDenied;
    if (r == ERROR_FILE_NOT_FOUND || r == ERROR_PATH_NOT_FOUND) return kRegMissing;
    return kRegOtherError;
}

void CloseKey(void* key) {
    // The root node opens the predefined key itself; closing it is harmless.
    RegCloseKey((HKEY)key);
}

// The order follows the predefined handles from 0x80000000 to 0x80000003, because the handle's
// offset is the index.
const char* const kRootNames[4] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

}  // namespace

bool CheckRegistryAccess() {
    if (!g_Setup.IsNT) return true;
    const RegistryAccessOps ops = {OpenKey, CloseKey};
    for (int i = 0; i < 4; i++) {
        const RegistryKey& tree = g_Setup.Toc.RegistryTrees[i];
        // A tree without a root of its own takes the one for its position: index 2 gives
        // 0x80000002, HKEY_LOCAL_MACHINE.
        uint32_t root = tree.root ? tree.root : 0x80000000u + (uint32_t)i;
        const char* rootName = root >= 0x80000000u && root <= 0x80000002u ? kRootNames[root - 0x80000000u]
                                                                           : kRootNames[3];
        ByteString path;
        int32_t r = WalkRegistryTree(ops, (void*)(uintptr_t)root, rootName, tree, path);
        if (r == kAccessOk) continue;
        // A key that could not even be read ends the check without a message; only a named refusal
        // is shown.
        if (r == kAccessDenied) {
            ByteString text;
            text.Format(kMsgNoRegistryAccess, path.CStr());
            ShowMessage(nullptr, text.CStr(), nullptr, kMbOk);
        }
        // The first failing tree ends the check, so the user sees one message at most.
        return false;
    }
    return true;
}
