/*
 * Holds the registry changes in the trees of g_Setup.Toc.RegistryTrees and converts them to and
 * from the registry part of the log. Plug-in entries and stored records both enter through
 * InsertRegistryPath, where a key met twice keeps the stronger removal code. Merging has to be
 * finished before WriteRegistryTrees, which empties the trees after writing. The reader follows
 * the layout of the writer, and with a null node it only checks the bytes.
 */
#include "uninstall/registry_log.h"

#include <cstring>

#include "format/uninstall_log.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"

using namespace ulog;

RegistryKey& RegistryTree(int i) { return g_Setup.Toc.RegistryTrees[i]; }

// ---------------------------------------------------------------- codes

uint32_t RemovalFromRequest(uint32_t request) {
    // The order of the tests decides when several bits are set: recorded comes before remove-tree,
    // and that before code 3. Without any of them, a missing kFlagRemove means keep.
    if (request & kFlagRecorded) return 2;
    if (request & kFlagRemoveTree) return 4;
    if (request & kFlagCode3) return 3;
    if (!(request & kFlagRemove)) return 1;
    return 0;
}

uint32_t StateFromRequest(uint32_t request) {
    // The two bits taken out live on in the removal code, from which SubkeyFlags sets them again.
    // The recorded mark is what lets IsWritten pass the key into the log.
    return (request & ~(kFlagRemoveTree | kFlagCode3)) | kResultRecorded;
}

static uint32_t Strength(uint32_t code) {
    // From weakest to strongest the codes run 1, 0, 2, 3, 4; an unknown code ranks like 0.
    static const uint32_t kRank[5] = {1, 0, 2, 3, 4};  // by code 0..4
    return code < 5 ? kRank[code] : kRank[0];
}

bool IsStrongerRemoval(uint32_t code, uint32_t old) { return Strength(code) > Strength(old); }

// Folds the removal code into the flag bits in such a way that RemovalFromRequest finds it again
// on reading. Codes 3 and 4 have to clear kFlagRecorded, because that bit is tested first and
// would turn them into 2.
uint32_t SubkeyFlags(uint32_t result, uint32_t removalCode) {
    switch (removalCode) {
        case 1: return result & ~(kFlagRemove | kFlagRecorded);
        case 2: return result | kFlagRemove | kFlagRecorded;
        case 3: return (result & ~kFlagRecorded) | kFlagRemove | kFlagCode3;
        case 4: return (result & ~kFlagRecorded) | kFlagRemove | kFlagRemoveTree;
        default: return result & ~kFlagRecorded;
    }
}

uint32_t ValueFlags(uint32_t result, uint32_t removalCode) {
    // The recorded mark is not stored for a value; ReadNode sets it again on reading.
    uint32_t f = result & ~kResultRecorded;
    if (removalCode == kRemovalRecorded) f |= kFlagRemove;
    return f;
}

// ---------------------------------------------------------------- insertion

static RegistryKey* FindSubkey(RegistryKey* node, const ByteString& name) {
    for (int32_t i = 0; i < node->subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)node->subkeys.At(i);
        if (k->name.Equals(name, false)) return k;
    }
    return nullptr;
}

// A later request can only strengthen the code. Old 2 and new 4 give 4, old 4 and new 2 stay 4,
// and a new keep changes nothing.
void MergeRemovalCode(RegistryKey* key, uint32_t code) {
    if (key->removalCode == kRemovalKeep || (code != kRemovalKeep && IsStrongerRemoval(code, key->removalCode)))
        key->removalCode = code;
}

static void MergeRequest(RegistryKey* key, uint32_t state, uint32_t code) {
    key->result |= state;
    MergeRemovalCode(key, code);
}

// Empty components (doubled or trailing backslashes) name no key and are
// passed over. A key added for a component before the last one only leads
// to the last: the request says nothing about it (it may well have been
// there before the installation), so it is added recorded (0x2) with code 1
// and is never removed; a later request for that key itself replaces the
// code, as code 1 always gives way.
RegistryKey* InsertRegistryPath(RegistryKey* node, const char* path, uint32_t request, bool* created) {
    uint32_t code = RemovalFromRequest(request);
    uint32_t state = StateFromRequest(request);
    bool lastCreated = false;
    const char* rest = path ? path : "";
    while (*rest) {
        const char* slash = std::strchr(rest, '\\');
        uint32_t n = slash ? (uint32_t)(slash - rest) : (uint32_t)std::strlen(rest);
        ByteString name = ByteString::FromBytes(rest, n);
        // The step forward comes before the test for an empty component, otherwise the continue
        // would meet the same backslash forever.
        rest = slash ? slash + 1 : rest + n;
        if (n == 0) continue;
        RegistryKey* next = FindSubkey(node, name);
        lastCreated = !next;
        if (!next) {
            // This is the last component when only backslashes follow, so in "A\B\" the request
            // goes to B. For "A\B\C" with only A present, B is added as a key to keep and C
            // receives the state and code of the request.
            bool last = true;
            for (const char* r = rest; *r && last; r++) last = *r == '\\';
            next = new RegistryKey;
            next->name = name;
            next->root = node->root;
            next->result = last ? state : (uint32_t)kResultRecorded;
            next->removalCode = last ? code : kRemovalKeep;
            node->subkeys.Insert(next, -1);
        }
        node = next;
    }
    if (created) *created = lastCreated;
    // A new last key already carries state and code. An empty path creates nothing, so its request
    // is merged into the starting node itself.
    if (!lastCreated) MergeRequest(node, state, code);
    return node;
}

static RegistryKey& TreeForRoot(int32_t root) {
    // The root is stored as a signed decimal, so 0x80000002 appears as -2147483646 and the cast
    // restores it. A number that is none of the other three roots falls to tree 0.
    switch ((uint32_t)root) {
        case 0x80000001u: return RegistryTree(1);
        case 0x80000002u: return RegistryTree(2);
        case 0x80000003u: return RegistryTree(3);
        default: return RegistryTree(0);
    }
}

// One plug-in entry: root number, "\", path; a value entry's path is split
// at its first double backslash.
static void InsertPluginEntry(const char* entry, bool isValue) {
    const char* slash = std::strchr(entry, '\\');
    if (!slash) return;
    RegistryKey& tree = TreeForRoot(ParseDecimal(entry));
    ByteString keyPath(slash + 1);
    ByteString valueName;
    if (isValue) {
        // For "A\B\\Name" the split is at 3: the name starts at 5, and the key path is cut to
        // "A\B". The name is copied first because the cut drops its bytes. Later double
        // backslashes stay part of the name.
        uint32_t split = keyPath.Find("\\\\", 0, true);
        if (split == kNotFound) return;
        valueName.AssignBytes(keyPath.Data + split + 2, keyPath.Length - split - 2);
        keyPath.Resize(split);
    }
    // This request gives the key removal code 2, unless it already has a stronger one.
    RegistryKey* key = InsertRegistryPath(&tree, keyPath.CStr(), kFlagRecorded, nullptr);
    if (isValue) {
        RegistryValue* v = new RegistryValue;
        v->name = valueName;
        // Recorded as well as written: a value with result 0x1 alone would
        // never be written into the log, and the entry would be lost.
        v->result = kResultChanged | kResultRecorded;
        v->removalCode = 0;
        key->values.Insert(v, -1);
    }
}

void InsertPluginRegistryEntries() {
    UninstallLog& u = g_Setup.Uninstall;
    for (const char* e = u.registryKeyList.First(); e; e = u.registryKeyList.Next(e)) InsertPluginEntry(e, false);
    for (const char* e = u.registryValueList.First(); e; e = u.registryValueList.Next(e)) InsertPluginEntry(e, true);
    // The entries now live in the trees; emptying the lists keeps a second call from inserting
    // them again.
    u.registryKeyList.Clear();
    u.registryValueList.Clear();
}

// ---------------------------------------------------------------- writing

static void AppendName(ByteString& out, const ByteString& name) {
    out.Append(name);
    out.AppendByte(0);
}

// A key is written when the registry phase processed it. A key without a
// name (a damaged package record) names nothing and is left out.
static bool IsWritten(const RegistryKey& k) { return (k.result & kResultRecorded) && k.name.Length; }

void WriteRegistryNode(ByteString& out, const RegistryKey& node) {
    // The count stands before the entries, hence a pass of its own. Its condition must stay the
    // same as in the writing loop, or a reader would lose its place in the bytes.
    uint32_t values = 0;
    for (int32_t i = 0; i < node.values.Count; i++) {
        const RegistryValue* v = (const RegistryValue*)node.values.At(i);
        if ((v->result & kResultRecorded) && v->removalCode != kRemovalKeep) values++;
    }
    out.AppendU32BE(values);
    for (int32_t i = 0; i < node.values.Count; i++) {
        const RegistryValue* v = (const RegistryValue*)node.values.At(i);
        if (!(v->result & kResultRecorded) || v->removalCode == kRemovalKeep) continue;
        AppendName(out, v->name);
        out.AppendU32BE(ValueFlags(v->result, v->removalCode));
    }
    uint32_t subkeys = 0;
    for (int32_t i = 0; i < node.subkeys.Count; i++)
        if (IsWritten(*(const RegistryKey*)node.subkeys.At(i))) subkeys++;
    out.AppendU32BE(subkeys);
    for (int32_t i = 0; i < node.subkeys.Count; i++) {
        const RegistryKey* k = (const RegistryKey*)node.subkeys.At(i);
        // Leaving out a key leaves out everything under it, so the keys InsertRegistryPath adds on
        // the way must carry the recorded mark too.
        if (!IsWritten(*k)) continue;
        // For a subkey the flags stand before the name, for a value after it; ReadNode depends on
        // both orders.
        out.AppendU32BE(SubkeyFlags(k->result, k->removalCode));
        AppendName(out, k->name);
        WriteRegistryNode(out, *k);
    }
}

// Condition sets are left alone: the reader may share them between records.
void ReleaseRegistryChildren(RegistryKey& node) {
    for (int32_t i = 0; i < node.values.Count; i++) delete (RegistryValue*)node.values.At(i);
    node.values.Clear();
    for (int32_t i = 0; i < node.subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)node.subkeys.At(i);
        ReleaseRegistryChildren(*k);
        delete k;
    }
    node.subkeys.Clear();
}

void ClearRegistryTrees() {
    // Only what hangs under the roots is freed; the root objects are part of g_Setup.Toc and
    // remain as empty trees.
    for (uint32_t i = 0; i < kRootCount; i++) ReleaseRegistryChildren(RegistryTree((int)i));
}

void WriteRegistryTrees(ByteString& out) {
    // A root record has neither flags nor name. An empty root still writes its two zero counts, 8
    // bytes, because the reader expects a record for each root.
    for (uint32_t i = 0; i < kRootCount; i++) WriteRegistryNode(out, RegistryTree((int)i));
    ClearRegistryTrees();
}

// ---------------------------------------------------------------- reading

static bool ReadU32(const ByteString& b, uint32_t* pos, uint32_t* v) {
    // The first test protects the subtraction: with Length 3 and position 5 the unsigned
    // difference would wrap to a huge number and pass.
    if (*pos > b.Length || b.Length - *pos < 4) return false;
    *v = b.ReadU32BE(*pos);
    *pos += 4;
    return true;
}

static bool ReadName(const ByteString& b, uint32_t* pos, ByteString* name) {
    uint32_t end = b.FindByte(0, *pos);
    if (*pos > b.Length || end == kNotFound) return false;
    if (name) name->AssignBytes(b.Data + *pos, end - *pos);
    *pos = end + 1;
    return true;
}

static RegistryValue* FindValue(RegistryKey* node, const ByteString& name) {
    for (int32_t i = 0; i < node->values.Count; i++) {
        RegistryValue* v = (RegistryValue*)node->values.At(i);
        if (v->name.Equals(name, false)) return v;
    }
    return nullptr;
}

// Registry keys nest at most 512 levels; a deeper record is damaged.
static const uint32_t kMaxDepth = 512;

// With a null node the record is parsed but nothing is stored. What was merged before a failure
// stays in the tree. A count too large for the data ends at the first read that fails.
static bool ReadNode(RegistryKey* node, const ByteString& bytes, uint32_t* pos, uint32_t depth) {
    if (depth > kMaxDepth) return false;
    uint32_t count = 0;
    if (!ReadU32(bytes, pos, &count)) return false;
    ByteString name;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t flags = 0;
        if (!ReadName(bytes, pos, &name) || !ReadU32(bytes, pos, &flags)) return false;
        // A value the tree already has keeps its own flags; the stored one is read over.
        if (node && !FindValue(node, name)) {
            RegistryValue* v = new RegistryValue;
            v->name = name;
            v->result = flags | kResultRecorded;
            v->removalCode = 0;
            node->values.Insert(v, -1);
        }
    }
    if (!ReadU32(bytes, pos, &count)) return false;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t flags = 0;
        if (!ReadU32(bytes, pos, &flags) || !ReadName(bytes, pos, &name)) return false;
        // A stored key without a name names nothing: its record is read over.
        RegistryKey* sub = node && name.Length ? InsertRegistryPath(node, name.CStr(), flags, nullptr) : nullptr;
        // A null sub is handed down, so everything below a nameless key is read over as well, and
        // the position still ends behind its record.
        if (!ReadNode(sub, bytes, pos, depth + 1)) return false;
    }
    return true;
}

// Leaves *pos behind the record it read, so calls in a row read one root after the other.
bool ReadLoggedRegistryTree(RegistryKey* node, const ByteString& bytes, uint32_t* pos) {
    return ReadNode(node, bytes, pos, 0);
}

bool CheckLoggedRegistryPart(const ByteString& bytes) {
    uint32_t pos = 0;
    for (uint32_t i = 0; i < kRootCount; i++)
        if (!ReadLoggedRegistryTree(nullptr, bytes, &pos)) return false;
    // Bytes left over after the last root also make the part damaged.
    return pos == bytes.Length;
}
