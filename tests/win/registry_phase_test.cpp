// The registry phase against the real registry of the Wine prefix: every
// value type written and read back, keys created and keys that existed with
// their result marks, conditions, expansion, and keys or values that cannot
// be written.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/phases/registry_phase.h"
#include "format/uninstall_log.h"
#include "message_catcher.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "uninstall/registry_log.h"

using namespace std::string_literals;

namespace {

const char kBase[] = "Software\\ZelvanRegistryPhaseTest";

// A condition that never holds: no OS bit is set.
ConditionSet g_Never;

RegistryValue* AddValue(RegistryKey& key, const char* name, uint32_t type, const std::string& data,
                        ConditionSet* condition = nullptr) {
    RegistryValue* v = new RegistryValue;
    v->name.Assign(name);
    v->data.AssignBytes(data.data(), (uint32_t)data.size());
    v->type = type;
    v->condition = condition;
    key.values.Insert(v, -1);
    return v;
}

RegistryKey* AddKey(RegistryKey& parent, const char* name, ConditionSet* condition = nullptr) {
    RegistryKey* k = new RegistryKey;
    k->root = parent.root;
    k->name.Assign(name);
    k->condition = condition;
    parent.subkeys.Insert(k, -1);
    return k;
}

void FreeKey(RegistryKey& key) {
    for (int32_t i = 0; i < key.values.Count; i++) delete (RegistryValue*)key.values.At(i);
    for (int32_t i = 0; i < key.subkeys.Count; i++) {
        RegistryKey* k = (RegistryKey*)key.subkeys.At(i);
        FreeKey(*k);
        delete k;
    }
    key.values.Clear();
    key.subkeys.Clear();
}

struct Read {
    LONG rc = -1;
    DWORD type = 0;
    std::string bytes;
};

Read ReadValue(const std::string& subkey, const char* name) {
    Read r;
    HKEY k;
    r.rc = RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &k);
    if (r.rc != ERROR_SUCCESS) return r;
    char buf[512];
    DWORD size = sizeof buf;
    r.rc = RegQueryValueExA(k, name, nullptr, &r.type, (BYTE*)buf, &size);
    if (r.rc == ERROR_SUCCESS) r.bytes.assign(buf, size);
    RegCloseKey(k);
    return r;
}

bool KeyExists(const std::string& subkey) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// Deletes a key with everything below it.
void DeleteTree(HKEY parent, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    char sub[256];
    for (;;) {
        DWORD n = sizeof sub;
        if (RegEnumKeyExA(k, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DeleteTree(k, sub);
    }
    RegCloseKey(k);
    RegDeleteKeyA(parent, name);
}

// The keys the phase put into the tree under `key` (those with the
// processed mark, as the uninstall log writes them): "name:result" with
// "/code" for a removal code other than 0, "(on the way)" for the writer's
// own code, and the keys below in braces.
std::string Placed(const RegistryKey& key) {
    std::string out;
    for (int32_t i = 0; i < key.subkeys.Count; i++) {
        const RegistryKey& k = *(const RegistryKey*)key.subkeys.At(i);
        if (!(k.result & kResultProcessed)) continue;
        if (!out.empty()) out += " ";
        out += std::string((const char*)k.name.Data, k.name.Length) + ":" + std::to_string(k.result);
        if (k.removalCode == kRemovalOnTheWay) out += "(on the way)";
        else if (k.removalCode) out += "/" + std::to_string(k.removalCode);
        std::string below = Placed(k);
        if (!below.empty()) out += "{" + below + "}";
    }
    return out;
}

// The key under `key` at `path` ("A\\B") through placed keys; null when none.
RegistryKey* PlacedAt(RegistryKey& key, const std::string& path) {
    RegistryKey* node = &key;
    size_t at = 0;
    while (node && at <= path.size()) {
        size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        std::string level = path.substr(at, end - at);
        RegistryKey* found = nullptr;
        for (int32_t i = 0; i < node->subkeys.Count && !found; i++) {
            RegistryKey* k = (RegistryKey*)node->subkeys.At(i);
            if ((k->result & kResultProcessed) && k->name.Equals(level.c_str(), false)) found = k;
        }
        node = found;
        at = end + 1;
    }
    return node;
}

class RegistryPhase : public ::testing::Test {
  protected:
    RegistryKey root;
    void SetUp() override {
        DeleteTree(HKEY_CURRENT_USER, kBase);
        g_Setup.Silent = 1;
        g_Setup.RegistryItemCounter = 0;
        root.root = 0x80000001u;
    }
    void TearDown() override {
        FreeKey(root);
        for (RegistryKey& tree : g_Setup.Toc.RegistryTrees) FreeKey(tree);
        g_Setup.Silent = 1;
        g_Setup.MessageTable[kMsgRegistryError].Clear();
        DeleteTree(HKEY_CURRENT_USER, kBase);
    }
};

}  // namespace

TEST_F(RegistryPhase, EveryTypeWrittenAndReadBack) {
    RegistryKey* base = AddKey(root, kBase);
    struct Case {
        const char* name;
        uint32_t type;
        std::string text;
        DWORD wantType;
        std::string wantBytes;
    } cases[] = {
        {"Sz", kRegSz, "hello", REG_SZ, "hello\0"s},
        {"", kRegSz, "default value", REG_SZ, "default value\0"s},
        {"Expand", kRegExpandSz, "%SystemRoot%\\x", REG_EXPAND_SZ, "%SystemRoot%\\x\0"s},
        {"DwordMinus1", kRegDword, "-1", REG_DWORD, "\xff\xff\xff\xff"s},
        {"DwordText", kRegDword, "abc", REG_DWORD, "\0\0\0\0"s},
        {"Dword258", kRegDword, "258", REG_DWORD, "\x02\x01\0\0"s},
        {"Binary", kRegBinary, "01 02 ff", REG_BINARY, "\x01\x02\xff"s},
        {"BinaryShort", kRegBinary, "0102", REG_BINARY, "\x01"s},
        {"Multi", kRegMultiSz, "a<\\0>b", REG_MULTI_SZ, "a\0b\0\0"s},
        {"MultiEnds", kRegMultiSz, "a<\\0>b<\\0>", REG_MULTI_SZ, "a\0b\0\0"s},
    };
    for (const Case& c : cases) AddValue(*base, c.name, c.type, c.text);

    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(done, 1u + sizeof cases / sizeof cases[0]);
    EXPECT_EQ(base->result, kResultProcessed | kResultDone);  // created
    for (int32_t i = 0; i < base->values.Count; i++) {
        const Case& c = cases[i];
        Read r = ReadValue(kBase, c.name);
        ASSERT_EQ(r.rc, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(r.type, c.wantType) << c.name;
        EXPECT_EQ(r.bytes, c.wantBytes) << c.name;
        EXPECT_EQ(((RegistryValue*)base->values.At(i))->result, kResultProcessed | kResultDone) << c.name;
    }
}

TEST_F(RegistryPhase, ExistingKeyIsMarkedProcessedOnlyAndStillWritten) {
    HKEY pre;
    std::string existing = kBase + "\\Existing"s;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, existing.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &pre, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(pre);

    RegistryKey* base = AddKey(root, kBase);
    RegistryKey* old = AddKey(*base, "Existing");
    RegistryKey* fresh = AddKey(*base, "New\\Deeper");
    AddValue(*old, "V", kRegSz, "in existing");
    AddValue(*fresh, "W", kRegDword, "7");

    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(base->result, kResultProcessed);  // Existing made it exist before
    EXPECT_EQ(old->result, kResultProcessed);
    EXPECT_EQ(fresh->result, kResultProcessed | kResultDone);
    EXPECT_EQ(ReadValue(existing, "V").bytes, "in existing\0"s);
    EXPECT_EQ(ReadValue(kBase + "\\New\\Deeper"s, "W").bytes, "\x07\0\0\0"s);
}

TEST_F(RegistryPhase, FalseConditionsSkipItemsUnmarkedAndUncounted) {
    RegistryKey* base = AddKey(root, kBase);
    RegistryValue* shown = AddValue(*base, "Shown", kRegSz, "yes");
    RegistryValue* hidden = AddValue(*base, "Hidden", kRegSz, "no", &g_Never);
    RegistryKey* skipped = AddKey(*base, "Skipped", &g_Never);
    RegistryValue* inner = AddValue(*skipped, "Inner", kRegSz, "x");
    AddKey(*skipped, "Child");

    g_Setup.RegistryItemCounter = 7;
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(done, 2u);  // the base key and one value
    EXPECT_EQ(shown->result, kResultProcessed | kResultDone);
    EXPECT_EQ(hidden->result, 0u);
    EXPECT_EQ(skipped->result, 0u);
    EXPECT_EQ(inner->result, 0u);
    EXPECT_EQ(ReadValue(kBase, "Hidden").rc, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(KeyExists(kBase + "\\Skipped"s));
}

TEST_F(RegistryPhase, NamesAndDataAreExpanded) {
    SetVariableText("<RegTestName>", "Expanded");
    SetVariableText("<RegTestData>", "42");
    RegistryKey* base = AddKey(root, kBase);
    RegistryKey* sub = AddKey(*base, "Key<RegTestName>");
    AddValue(*sub, "Value<RegTestName>", kRegDword, "<RegTestData>");
    AddValue(*sub, "Text", kRegSz, "[<RegTestName>]");

    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(std::string((char*)sub->name.Data, sub->name.Length), "KeyExpanded");
    EXPECT_EQ(ReadValue(kBase + "\\KeyExpanded"s, "ValueExpanded").bytes, "\x2a\0\0\0"s);
    EXPECT_EQ(ReadValue(kBase + "\\KeyExpanded"s, "Text").bytes, "[Expanded]\0"s);
}

TEST_F(RegistryPhase, ValueOnReadOnlyKeyCountsAnErrorAndGoesOn) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kBase, 0, nullptr, 0, KEY_READ, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegistryKey node;
    AddValue(node, "A", kRegSz, "a");
    AddValue(node, "B", kRegSz, "b");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(k, &node, &errors, &done);
    RegCloseKey(k);
    EXPECT_EQ(errors, 2u);
    EXPECT_EQ(done, 2u);
    for (int32_t i = 0; i < 2; i++) EXPECT_EQ(((RegistryValue*)node.values.At(i))->result, kResultProcessed);
    FreeKey(node);
}

TEST_F(RegistryPhase, KeyThatCannotBeCreatedIsAnErrorAndItsContentsAreNotWritten) {
    // A non-volatile key cannot be created under a volatile one.
    HKEY vol;
    std::string volatileKey = kBase + "\\Volatile"s;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, volatileKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &vol, nullptr),
              ERROR_SUCCESS);
    RegistryKey node;
    RegistryKey* bad = AddKey(node, "Child");
    RegistryValue* inner = AddValue(*bad, "Inner", kRegSz, "x");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(vol, &node, &errors, &done);
    RegCloseKey(vol);
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(bad->result, 0u);
    EXPECT_EQ(inner->result, 0u);
    EXPECT_FALSE(KeyExists(volatileKey + "\\Child"));
    FreeKey(node);
}

// The whole phase over the four trees of the table of contents: one key that
// cannot be created shows message 133 once and fails the phase, while the
// rest of the trees is still written.
TEST_F(RegistryPhase, PhaseShowsMessage133AndFailsOnAKeyThatCannotBeCreated) {
    HKEY vol;
    std::string volatileKey = kBase + "\\Volatile"s;
    HKEY base;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kBase, 0, nullptr, 0, KEY_WRITE, nullptr, &base, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(base);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, volatileKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &vol, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(vol);
    RegistryKey& hkcu = g_Setup.Toc.RegistryTrees[1];
    RegistryKey* bad = AddKey(hkcu, (volatileKey + "\\Child").c_str());
    RegistryKey* good = AddKey(hkcu, (kBase + "\\Good"s).c_str());
    AddValue(*good, "After", kRegSz, "written");
    g_Setup.MessageTable[kMsgRegistryError].Assign("Registry failure (test text)");
    g_Setup.Silent = 0;
    g_Setup.Uninstall.registryRecorded = 0;

    uint32_t errors;
    std::vector<CaughtBox> boxes;
    {
        MessageCatcher catcher;
        ASSERT_TRUE(catcher.Hooked());
        errors = WriteRegistryPhase();
        boxes = catcher.boxes;
    }
    g_Setup.Silent = 1;
    g_Setup.MessageTable[kMsgRegistryError].Clear();
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(g_Setup.Uninstall.registryRecorded, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Registry failure (test text)");
    EXPECT_EQ(bad->result, 0u);
    EXPECT_EQ(good->result, kResultProcessed | kResultDone);
    EXPECT_EQ(ReadValue(kBase + "\\Good"s, "After").bytes, "written\0"s);
    FreeKey(hkcu);
}

TEST_F(RegistryPhase, PhaseWithoutErrorsShowsNothing) {
    RegistryKey& hkcu = g_Setup.Toc.RegistryTrees[1];
    AddValue(*AddKey(hkcu, kBase), "V", kRegSz, "v");
    g_Setup.Silent = 0;
    uint32_t errors;
    size_t shown;
    {
        MessageCatcher catcher;
        errors = WriteRegistryPhase();
        shown = catcher.boxes.size();
    }
    g_Setup.Silent = 1;
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(shown, 0u);
    FreeKey(hkcu);
}

// A record of several levels is created one level at a time; each level is
// a key of the tree with its own mark, so the levels made on the way are
// recorded as created, and those that existed are not.
TEST_F(RegistryPhase, EachLevelOfARecordIsAKeyWithItsOwnMark) {
    HKEY pre;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kBase, 0, nullptr, 0, KEY_WRITE, nullptr, &pre, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(pre);
    RegistryKey* rec = AddKey(root, (kBase + "\\Made\\Deeper\\Last"s).c_str());
    rec->removalCode = 3;
    RegistryValue* v = AddValue(*rec, "V", kRegSz, "x");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(done, 2u);  // one record, one value: the levels do not count
    EXPECT_EQ(Placed(root),
              "Software:2(on the way){ZelvanRegistryPhaseTest:2(on the way){Made:3(on the way){Deeper:3(on the way)"
              "{Last:3/3}}}}");
    EXPECT_EQ(PlacedAt(root, kBase + "\\Made\\Deeper\\Last"s), rec);  // the record is its last level
    EXPECT_EQ(v->result, kResultProcessed | kResultDone);
    EXPECT_EQ(ReadValue(kBase + "\\Made\\Deeper\\Last"s, "V").bytes, "x\0"s);
}

// A level that cannot be created ends the record there: the levels before
// it are in the tree with their marks (so a rollback finds the ones it
// made), the record stays behind unmarked with what it holds.
TEST_F(RegistryPhase, LevelsBeforeALevelThatFailsStayRecorded) {
    std::string tooLong(300, 'k');
    RegistryKey* rec = AddKey(root, (kBase + "\\Made\\"s + tooLong + "\\Below").c_str());
    RegistryValue* v = AddValue(*rec, "V", kRegSz, "x");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(Placed(root), "Software:2(on the way){ZelvanRegistryPhaseTest:3(on the way){Made:3(on the way)}}");
    EXPECT_TRUE(KeyExists(kBase + "\\Made"s));
    EXPECT_EQ(rec->result, 0u);
    EXPECT_EQ(v->result, 0u);
    EXPECT_EQ(root.subkeys.IndexOf(rec) >= 0, true);  // still in the tree, to be released with it
}

// Records that share levels (names compared without regard to case) share
// the keys: one key per level, so everything below a created key is
// recorded under it. Two records of the same key put their values together;
// the removal code of a record replaces the one a key got on the way and
// otherwise goes by strength.
TEST_F(RegistryPhase, RecordsThatShareLevelsShareTheKeys) {
    RegistryKey* a = AddKey(root, (kBase + "\\Vendor\\A"s).c_str());
    AddValue(*a, "InA", kRegSz, "a");
    RegistryKey* b = AddKey(root, "software\\zelvanregistryphasetest\\VENDOR\\B");
    AddValue(*b, "InB", kRegSz, "b");
    RegistryKey* vendor = AddKey(root, (kBase + "\\Vendor"s).c_str());
    vendor->removalCode = 1;  // keep, although the writer made it on the way
    AddValue(*vendor, "InVendor", kRegSz, "v");
    RegistryKey* again = AddKey(root, (kBase + "\\Vendor\\A"s).c_str());
    again->removalCode = 4;
    RegistryValue* second = AddValue(*again, "Second", kRegSz, "2");
    AddKey(*again, "Child");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(done, 9u);  // 5 records, 4 values
    EXPECT_EQ(Placed(root),
              "Software:2(on the way){ZelvanRegistryPhaseTest:3(on the way){Vendor:3/1{A:3/4{Child:3} B:3}}}");
    RegistryKey* placedA = PlacedAt(root, kBase + "\\Vendor\\A"s);
    ASSERT_EQ(placedA, a);
    ASSERT_EQ(a->values.Count, 2);
    EXPECT_EQ(a->values.At(1), second);
    EXPECT_EQ(second->result, kResultProcessed | kResultDone);
    // The records whose keys were there already stay behind empty and unmarked.
    EXPECT_EQ(again->result, 0u);
    EXPECT_EQ(again->values.Count + again->subkeys.Count, 0);
    EXPECT_EQ(vendor->result, 0u);
    EXPECT_EQ(ReadValue(kBase + "\\Vendor"s, "InVendor").bytes, "v\0"s);
    EXPECT_EQ(ReadValue(kBase + "\\Vendor\\A"s, "Second").bytes, "2\0"s);
    EXPECT_EQ(ReadValue(kBase + "\\Vendor\\B"s, "InB").bytes, "b\0"s);
    EXPECT_TRUE(KeyExists(kBase + "\\Vendor\\A\\Child"s));

    // Written as the uninstall log writes it: one Software record, created
    // keys flagged 0x1, Vendor kept (flags 0), A removed with its tree (0x5).
    ByteString bytes;
    WriteRegistryNode(bytes, *PlacedAt(root, "Software"));
    std::string log((const char*)bytes.Data, bytes.Length);
    std::string vendorRecord = "\0\0\0\0"s "Vendor\0"s;
    EXPECT_NE(log.find(vendorRecord), std::string::npos);
    EXPECT_NE(log.find("\0\0\0\x05"s "A\0"s), std::string::npos);
    EXPECT_NE(log.find("\0\0\0\x01"s "B\0"s), std::string::npos);
}

// A name without levels ("\\") names the open key itself: what the record
// holds is written there and recorded with that key.
TEST_F(RegistryPhase, ARecordWithoutLevelsWritesIntoItsParent) {
    RegistryKey* base = AddKey(root, kBase);
    RegistryKey* none = AddKey(*base, "\\");
    RegistryValue* v = AddValue(*none, "Here", kRegSz, "h");
    uint32_t errors = 0, done = 0;
    WriteRegistryTree(HKEY_CURRENT_USER, &root, &errors, &done);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(ReadValue(kBase, "Here").bytes, "h\0"s);
    ASSERT_EQ(base->values.Count, 1);
    EXPECT_EQ(base->values.At(0), v);
    EXPECT_EQ(v->result, kResultProcessed | kResultDone);
    EXPECT_EQ(none->result, 0u);
}

// After the phase, keys made on the way carry removal code 0.
TEST_F(RegistryPhase, PhaseSettlesTheCodesOfKeysMadeOnTheWay) {
    RegistryKey& hkcu = g_Setup.Toc.RegistryTrees[1];
    AddKey(hkcu, (kBase + "\\Made\\Last"s).c_str())->removalCode = 2;
    EXPECT_EQ(WriteRegistryPhase(), 0u);
    EXPECT_EQ(Placed(hkcu), "Software:2{ZelvanRegistryPhaseTest:3{Made:3{Last:3/2}}}");
    FreeKey(hkcu);
}
