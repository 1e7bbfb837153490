// Phase 4: the registry trees of the table of contents.
//
// A key record may name several levels ("Software\Vendor\Product"). The
// writer opens or creates them one level at a time and puts each level into
// the tree as a key of its own, with its own result mark, before it tries
// the next one. So every key that the phase creates is in the tree (the
// registry part of the uninstall log) before anything can fail after it,
// also when a deeper level cannot be created. Levels that several records
// share are one key in the tree, so the uninstaller handles everything below
// a key before it tries to remove the key itself (docs/registry-ini-shortcuts.md).
#include <windows.h>

#include "engine/shared/conditions.h"
#include "engine/phases/run_progress.h"
#include "engine/phases/registry_data.h"
#include "engine/phases/registry_phase.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "uninstall/registry_log.h"

namespace {

struct Counters {
    uint32_t* errors;
    uint32_t* done;
};

// One more item handled: the phase bar moves to done * 100 / the package's
// total of registry items (when it has any).
void CountItem(uint32_t* done) {
    (*done)++;
    uint32_t total = g_Setup.RegistryItemCounter;
    if (total) UpdateProgress((uint32_t)((uint64_t)*done * 100 / total), 0);
}

// Expands, converts and sets one value whose condition holds; marks it
// processed, and done when it was set (else one more error).
void WriteValue(HKEY key, RegistryValue* v, Counters c) {
    ExpandStandard(v->name);
    ExpandStandard(v->data);
    ByteString bytes;
    RegistryValueBytes(v->type, v->data, bytes);
    LONG rc = RegSetValueExA(key, v->name.CStr(), 0, v->type, bytes.Data, bytes.Length);
    if (rc == ERROR_SUCCESS) {
        v->result = kResultDone;
        RunLogLine("registry", "value set:", v->name.Length ? v->name.CStr() : "(default)");
    } else {
        (*c.errors)++;
        v->result = 0;
        RunLogError("registry", v->name.Length ? v->name.CStr() : "(default)", (uint32_t)rc);
    }
    v->result |= kResultProcessed;
    CountItem(c.done);
}

// Opens or creates `name` (one level, or "" for the key itself) under
// `key`: read and write, else write, else read.
LONG OpenOrCreate(HKEY key, const char* name, HKEY* out, DWORD* disposition) {
    static const REGSAM kAccess[] = {KEY_READ | KEY_WRITE, KEY_WRITE, KEY_READ};
    LONG rc = ERROR_ACCESS_DENIED;
    for (REGSAM access : kAccess) {
        rc = RegCreateKeyExA(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out,
                             disposition);
        if (rc == ERROR_SUCCESS) return rc;
    }
    return rc;
}

// The next level of a key name from *at on: false when none is left. Empty
// levels (doubled, leading or trailing backslashes) name no key and are
// passed over.
bool NextLevel(const ByteString& name, uint32_t* at, ByteString& level) {
    while (*at < name.Length) {
        uint32_t end = name.FindByte('\\', *at);
        if (end == kNotFound) end = name.Length;
        uint32_t start = *at;
        *at = end + 1;
        if (end > start) {
            level.AssignBytes(name.Data + start, end - start);
            return true;
        }
    }
    return false;
}

// The key that this phase has put under `node` with the name `level`
// (compared without regard to case); null when there is none. Records not
// handled (a false condition, a key that failed) do not count.
RegistryKey* PlacedSubkey(RegistryKey* node, const ByteString& level) {
    for (int32_t i = 0; i < node->subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)node->subkeys.At(i);
        if ((k->result & kResultProcessed) && k->name.Equals(level, false)) return k;
    }
    return nullptr;
}

void AppendAll(PtrArray& to, PtrArray& from) {
    for (int32_t i = 0; i < from.Count; i++) to.Insert(from.At(i), -1);
    from.Clear();
}

void WriteSubkeys(HKEY key, RegistryKey* node, int32_t from, Counters c);

// Values from `firstValue` on, then subkeys from `firstSubkey` on.
void WriteItems(HKEY key, RegistryKey* node, int32_t firstValue, int32_t firstSubkey, Counters c) {
    for (int32_t i = firstValue; i < node->values.Count; i++) {
        RegistryValue* v = (RegistryValue*)node->values.At(i);
        if (EvaluateConditions(v->condition)) WriteValue(key, v, c);
    }
    WriteSubkeys(key, node, firstSubkey, c);
}

// One key record `rec` whose condition holds, under `parent` (open as
// `parentKey`). `rec` is not in any list; it ends up in the tree:
// - as the key of its last level, with its own values, subkeys and removal
//   code, when no earlier record put that key there;
// - else as an empty record (result 0) in `parent`, its values and subkeys
//   moved to that key (or to `parent` itself for a name without levels);
// - unchanged in `parent`, unmarked, when a level could not be opened or
//   created: what it holds is not written, the levels before stay recorded.
void WriteKeyRecord(HKEY parentKey, RegistryKey* parent, RegistryKey* rec, Counters c) {
    ExpandStandard(rec->name);
    RegistryKey* node = parent;
    HKEY key = parentKey;
    DWORD disposition = 0;
    uint32_t at = 0;
    ByteString level, next;
    bool more = NextLevel(rec->name, &at, level);
    bool ok = more || OpenOrCreate(parentKey, "", &key, &disposition) == ERROR_SUCCESS;
    while (ok && more) {
        bool last = !NextLevel(rec->name, &at, next);
        HKEY child = nullptr;
        LONG rc = OpenOrCreate(key, level.CStr(), &child, &disposition);
        ok = rc == ERROR_SUCCESS;
        if (g_RunLog.File) {
            if (ok) RunLogLine("registry", disposition == REG_CREATED_NEW_KEY ? "key created:" : "key opened:", level.CStr());
            else RunLogError("registry", level.CStr(), (uint32_t)rc);
        }
        if (key != parentKey) RegCloseKey(key);
        key = ok ? child : parentKey;
        if (!ok) break;
        uint32_t mark = (disposition == REG_CREATED_NEW_KEY ? (uint32_t)kResultDone : 0u) | kResultProcessed;
        RegistryKey* placed = PlacedSubkey(node, level);
        if (placed) {
            placed->result |= mark;
        } else {
            if (last) {
                placed = rec;
            } else {
                placed = new RegistryKey;
                placed->removalCode = kRemovalOnTheWay;
            }
            placed->name = level;
            placed->root = rec->root;
            placed->result = mark;
            node->subkeys.Insert(placed, -1);
        }
        node = placed;
        level = next;
        more = !last;
    }
    CountItem(c.done);
    if (!ok) {
        (*c.errors)++;
        parent->subkeys.Insert(rec, -1);
        return;
    }
    if (node == rec) {
        WriteItems(key, rec, 0, 0, c);
    } else {
        int32_t firstValue = node->values.Count, firstSubkey = node->subkeys.Count;
        AppendAll(node->values, rec->values);
        AppendAll(node->subkeys, rec->subkeys);
        if (node->removalCode == kRemovalOnTheWay) node->removalCode = rec->removalCode;
        else MergeRemovalCode(node, rec->removalCode);
        rec->result = 0;
        WriteItems(key, node, firstValue, firstSubkey, c);
        parent->subkeys.Insert(rec, -1);
    }
    if (key != parentKey) RegCloseKey(key);
}

// The subkey records of `node` from `from` on are taken out of its list and
// put back, in order, as WriteKeyRecord places them.
void WriteSubkeys(HKEY key, RegistryKey* node, int32_t from, Counters c) {
    PtrArray records;
    for (int32_t i = from; i < node->subkeys.Count; i++) records.Insert(node->subkeys.At(i), -1);
    for (int32_t i = records.Count - 1; i >= 0; i--) node->subkeys.Remove(records.At(i));
    for (int32_t i = 0; i < records.Count; i++) {
        RegistryKey* rec = (RegistryKey*)records.At(i);
        if (EvaluateConditions(rec->condition)) WriteKeyRecord(key, node, rec, c);
        else node->subkeys.Insert(rec, -1);  // skipped with all it holds, uncounted
    }
}

// A key made on the way to a record's last level has removal code 0 once
// the phase is over.
void SettleOnTheWay(RegistryKey* node) {
    for (int32_t i = 0; i < node->subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)node->subkeys.At(i);
        if (k->removalCode == kRemovalOnTheWay) k->removalCode = 0;
        SettleOnTheWay(k);
    }
}

}  // namespace

void WriteRegistryTree(void* key, RegistryKey* node, uint32_t* errors, uint32_t* done) {
    WriteItems((HKEY)key, node, 0, 0, Counters{errors, done});
}

uint32_t WriteRegistryPhase() {
    g_Setup.Uninstall.registryRecorded = 1;
    // One done counter across the four trees: the progress total counts the
    // items of all four.
    uint32_t errors = 0, done = 0;
    for (uint32_t i = 0; i < 4; i++) {
        HKEY root = (HKEY)(uintptr_t)(0x80000000u + i);  // HKCR, HKCU, HKLM, HKU
        WriteRegistryTree(root, &g_Setup.Toc.RegistryTrees[i], &errors, &done);
        SettleOnTheWay(&g_Setup.Toc.RegistryTrees[i]);
    }
    if (errors > 0)
        ShowError(g_Setup.ProgressWindow,
                  g_Setup.Message(kMsgRegistryError,
                                  "The registry entries of the installation could not be written."),
                  nullptr);
    return errors;
}
