// Phase 4: the registry trees of the table of contents.
#include <windows.h>

#include "engine/conditions.h"
#include "engine/install_run.h"
#include "engine/registry_data.h"
#include "engine/registry_phase.h"
#include "foundation/errors.h"
#include "foundation/setup_state.h"
#include "text/variables.h"

// One more item handled: the phase bar moves to done * 100 / the package's
// total of registry items (when it has any).
static void CountItem(uint32_t* done) {
    (*done)++;
    uint32_t total = g_Setup.RegistryItemCounter;
    if (total) UpdateProgress((uint32_t)((uint64_t)*done * 100 / total), 0);
}

// Expands, converts and sets one value whose condition holds; marks it
// processed, and done when it was set (else one more error).
static void WriteValue(HKEY key, RegistryValue* v, uint32_t* errors, uint32_t* done) {
    ExpandStandard(v->name);
    ExpandStandard(v->data);
    ByteString bytes;
    RegistryValueBytes(v->type, v->data, bytes);
    LONG rc = RegSetValueExA(key, v->name.CStr(), 0, v->type, bytes.Data, bytes.Length);
    if (rc == ERROR_SUCCESS) {
        v->result = kResultDone;
    } else {
        (*errors)++;
        v->result = 0;
    }
    v->result |= kResultProcessed;
    CountItem(done);
}

// Opens or creates `name` under `key`: read and write, else write, else read.
static LONG OpenOrCreate(HKEY key, const char* name, HKEY* out, DWORD* disposition) {
    static const REGSAM kAccess[] = {KEY_READ | KEY_WRITE, KEY_WRITE, KEY_READ};
    LONG rc = ERROR_ACCESS_DENIED;
    for (REGSAM access : kAccess) {
        rc = RegCreateKeyExA(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out,
                             disposition);
        if (rc == ERROR_SUCCESS) return rc;
    }
    return rc;
}

void WriteRegistryTree(void* key, RegistryKey* node, uint32_t* errors, uint32_t* done) {
    for (int32_t i = 0; i < node->values.Count; i++) {
        RegistryValue* v = (RegistryValue*)node->values.At(i);
        if (EvaluateConditions(v->condition)) WriteValue((HKEY)key, v, errors, done);
    }
    for (int32_t i = 0; i < node->subkeys.Count; i++) {
        RegistryKey* sub = (RegistryKey*)node->subkeys.At(i);
        if (!EvaluateConditions(sub->condition)) continue;
        ExpandStandard(sub->name);
        HKEY child = nullptr;
        DWORD disposition = 0;
        if (OpenOrCreate((HKEY)key, sub->name.CStr(), &child, &disposition) != ERROR_SUCCESS) {
            (*errors)++;
            CountItem(done);
            continue;  // unmarked; what it holds is not written
        }
        CountItem(done);
        sub->result = (disposition == REG_CREATED_NEW_KEY) ? (uint32_t)kResultDone : 0u;
        sub->result |= kResultProcessed;
        WriteRegistryTree(child, sub, errors, done);
        RegCloseKey(child);
    }
}

uint32_t WriteRegistryPhase() {
    g_Setup.Uninstall.registryRecorded = 1;
    // One done counter across the four trees: the progress total counts the
    // items of all four.
    uint32_t errors = 0, done = 0;
    for (uint32_t i = 0; i < 4; i++) {
        HKEY root = (HKEY)(uintptr_t)(0x80000000u + i);  // HKCR, HKCU, HKLM, HKU
        WriteRegistryTree(root, &g_Setup.Toc.RegistryTrees[i], &errors, &done);
    }
    if (errors > 0)
        ShowError(g_Setup.ProgressWindow,
                  g_Setup.Message(kMsgRegistryError,
                                  "The registry entries of the installation could not be written."),
                  nullptr);
    return errors;
}
