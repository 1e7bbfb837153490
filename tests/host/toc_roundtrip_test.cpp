// The builder writes, the runtime's reader reads back: field for field,
// byte-identical rebuilds, and the failures a damaged package gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "package/toc_settings.h"
#include "text/variables.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "write/files_stream.h"
#include "write/toc_writer.h"
#include "write/uninstall_entry.h"

namespace {

// The directory is made on the first call and shared by the whole process, so the tests have to
// use different file names.
std::string Dir() {
    static std::string dir;
    if (dir.empty()) {
        // mkdtemp replaces the six X characters in place, which is why the template is a writable
        // array and not a literal.
        char tmpl[] = "/tmp/zelvan-toc-test.XXXXXX";
        dir = mkdtemp(tmpl);
    }
    return dir;
}

// Goes by the length and not by a terminator, so zero bytes inside the data survive the
// conversion.
std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

// A stand-in runtime image: the locator needs only the tail the builder adds.
std::string FakeRuntime() {
    // The image is 1024 bytes, "MZ" and 1022 zeros, and carries no package until BuildSetup adds
    // one. Used as it stands, it serves as the file without a package.
    std::string path = Dir() + "/runtime.bin";
    std::ofstream(path, std::ios::binary) << std::string("MZ") + std::string(1022, '\0');
    return path;
}

std::string WriteProject(const std::string& name, const std::string& text) {
    std::string path = Dir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Building is skipped when loading fails, so error holds the message of the step that failed. The
// loaded project goes back to the caller as the expected side of the comparisons.
bool Build(const std::string& projectPath, const std::string& out, Project& project, std::string& error) {
    return LoadProject(projectPath, project, error) && BuildSetup(project, FakeRuntime(), out, error);
}

// The reader's translation, restated for the comparison below.
uint32_t TranslateRegistryTypeForTest(uint32_t stored) {
    // The table index is the stored code, so 2 gives 1. Codes from 5 up have no entry and are
    // returned as they are. It has to agree with the reader's TranslateRegistryType.
    const uint32_t t[] = {3, 4, 1, 7, 2};
    return stored < 5 ? t[stored] : stored;
}

std::string FullProject() { return std::string(ZELVAN_SOURCE_DIR) + "/tests/host/data/full_project.toml"; }

// A condition absent from the model must read back as a null pointer, not as an empty set.
void ExpectCondition(const MaybeCondition& want, const ConditionSet* got, const std::string& where) {
    if (!want) {
        EXPECT_EQ(got, nullptr) << where;
        return;
    }
    // An ASSERT in a helper leaves only the helper, and the calling test goes on. Here it protects
    // the accesses below from a null set, and the count check protects the loop from running past
    // the array.
    ASSERT_NE(got, nullptr) << where;
    EXPECT_EQ(got->conditionFlags, want->flags) << where;
    ASSERT_EQ(got->count, want->comparisons.size()) << where;
    for (uint32_t i = 0; i < got->count; i++) {
        EXPECT_EQ(S(got->comparisons[i].left), want->comparisons[i].left) << where;
        EXPECT_EQ(got->comparisons[i].op, want->comparisons[i].op) << where;
        EXPECT_EQ(S(got->comparisons[i].right), want->comparisons[i].right) << where;
    }
}

// Compares a key and then, by recursion, its subkeys. The same root goes down unchanged because
// every key of a tree carries its tree's root handle, and where grows into a path that locates a
// failure.
void ExpectKey(const RegistryKeyModel& want, const RegistryKey& got, uint32_t root, const std::string& where) {
    EXPECT_EQ(S(got.name), want.name) << where;
    EXPECT_EQ(got.root, root) << where;
    EXPECT_EQ(got.removalCode, want.removal) << where;
    // The result field is not stored in the package, so it must be 0 after reading.
    EXPECT_EQ(got.result, 0u) << where;
    ExpectCondition(want.condition, got.condition, where);
    // Must stop on a mismatch, since the loop indexes the read list by the model's size.
    ASSERT_EQ(got.values.Count, (int32_t)want.values.size()) << where;
    for (size_t i = 0; i < want.values.size(); i++) {
        const RegistryValue* v = (const RegistryValue*)got.values.At((int32_t)i);
        const RegistryValueModel& m = want.values[i];
        std::string w = where + " value " + m.name;
        EXPECT_EQ(S(v->name), m.name) << w;
        EXPECT_EQ(S(v->data), m.data) << w;
        EXPECT_EQ(v->type, TranslateRegistryTypeForTest(m.storedType)) << w;
        EXPECT_EQ(v->removalCode, m.removal) << w;
        ExpectCondition(m.condition, v->condition, w);
    }
    ASSERT_EQ(got.subkeys.Count, (int32_t)want.subkeys.size()) << where;
    for (size_t i = 0; i < want.subkeys.size(); i++)
        ExpectKey(want.subkeys[i], *(const RegistryKey*)got.subkeys.At((int32_t)i), root,
                  where + "\\" + want.subkeys[i].name);
}

// Counts as the reader does: the values and subkeys below a key, but not the key itself. A root
// with one value and one subkey that holds two values gives 1 + 1 + 2 = 4.
uint32_t CountItems(const RegistryKeyModel& k) {
    uint32_t n = (uint32_t)k.values.size();
    for (const RegistryKeyModel& s : k.subkeys) n += 1 + CountItems(s);
    return n;
}

// The reader fills the global g_Setup, so each test starts and ends with it cleared. Silent is put
// back separately because the full project's package sets it to 1 and one test sets it by hand.
struct TocRoundTrip : ::testing::Test {
    void SetUp() override { ClearToc(); g_Setup.Silent = 0; }
    void TearDown() override { ClearToc(); g_Setup.Silent = 0; }
};

}  // namespace

TEST_F(TocRoundTrip, EveryListAndSettingReadsBackFieldForField) {
    Project p;
    std::string error, out = Dir() + "/full.exe";
    ASSERT_TRUE(Build(FullProject(), out, p, error)) << error;
    ASSERT_EQ(ReadTocFrom(out.c_str()), kTocOk);
    // The package's registry trees: the project's and the builder's own
    // Add or Remove Programs entry, added as the writer adds it.
    std::vector<ResolvedFile> files;
    // The files are resolved again only because the uninstall entry holds a size estimate computed
    // from them. Without the same estimate the expected tree would differ from the one written.
    ASSERT_TRUE(ResolveProjectFiles(p, out, files, error)) << error;
    // The entry goes into a copy, so p.toc itself does not gain it.
    TocModel m = p.toc;
    AddUninstallEntry(m, p, EstimatedSizeKb(files));
    const Toc& t = g_Setup.Toc;

    // Every list is non-empty in this project.
    ASSERT_FALSE(m.shortcuts.empty() || m.iniEntries.empty() || m.textEdits.empty() ||
                 m.fileOperations.empty() || m.variables.empty() || m.actions.empty() ||
                 m.prerequisites.empty());
    uint32_t items = 0;
    for (int i = 0; i < 4; i++) {
        // The tree index is also the offset from the first predefined root handle: tree 1 is
        // 0x80000001 (HKEY_CURRENT_USER) and tree 2 is 0x80000002 (HKEY_LOCAL_MACHINE).
        ExpectKey(m.trees[i], t.RegistryTrees[i], 0x80000000u + i, "tree " + std::to_string(i));
        items += CountItems(m.trees[i]);
    }
    EXPECT_EQ(g_Setup.RegistryItemCounter, items);
    // The 13 items are the project's own, so adding a registry key or value to the project file
    // changes this number.
    EXPECT_EQ(items, 13u + 9u);  // the entry: its key and 8 values

    ASSERT_EQ(t.Shortcuts.Count, (int32_t)m.shortcuts.size());
    for (size_t i = 0; i < m.shortcuts.size(); i++) {
        const ShortcutEntry* r = (const ShortcutEntry*)t.Shortcuts.At((int32_t)i);
        EXPECT_EQ(S(r->target), m.shortcuts[i].target);
        EXPECT_EQ(S(r->linkPath), m.shortcuts[i].linkPath);
        EXPECT_EQ(S(r->arguments), m.shortcuts[i].arguments);
        EXPECT_EQ(S(r->workingFolder), m.shortcuts[i].workingFolder);
        EXPECT_EQ(S(r->iconLocation), m.shortcuts[i].iconLocation);
        ExpectCondition(m.shortcuts[i].condition, r->condition, "shortcut");
    }
    ASSERT_EQ(t.IniEntries.Count, (int32_t)m.iniEntries.size());
    for (size_t i = 0; i < m.iniEntries.size(); i++) {
        const IniEntry* r = (const IniEntry*)t.IniEntries.At((int32_t)i);
        EXPECT_EQ(S(r->file), m.iniEntries[i].file);
        EXPECT_EQ(S(r->section), m.iniEntries[i].section);
        EXPECT_EQ(S(r->line), m.iniEntries[i].line);
        ExpectCondition(m.iniEntries[i].condition, r->condition, "ini");
    }
    ASSERT_EQ(t.TextEdits.Count, (int32_t)m.textEdits.size());
    for (size_t i = 0; i < m.textEdits.size(); i++) {
        const TextEdit* r = (const TextEdit*)t.TextEdits.At((int32_t)i);
        EXPECT_EQ(r->action, m.textEdits[i].action);
        EXPECT_EQ(S(r->file), m.textEdits[i].file);
        EXPECT_EQ(S(r->anchor), m.textEdits[i].anchor);
        EXPECT_EQ(S(r->text), m.textEdits[i].text);
        ExpectCondition(m.textEdits[i].condition, r->condition, "text edit");
    }
    ASSERT_EQ(t.FileOperations.Count, (int32_t)m.fileOperations.size());
    for (size_t i = 0; i < m.fileOperations.size(); i++) {
        const FileOperation* r = (const FileOperation*)t.FileOperations.At((int32_t)i);
        EXPECT_EQ(r->operation, m.fileOperations[i].operation);
        EXPECT_EQ(S(r->source), m.fileOperations[i].source);
        EXPECT_EQ(S(r->destination), m.fileOperations[i].destination);
        // The reader holds the event as signed and the model as unsigned. The cast makes -1 and
        // 0xFFFFFFFF compare equal.
        EXPECT_EQ((uint32_t)r->event, m.fileOperations[i].event);
        ExpectCondition(m.fileOperations[i].condition, r->condition, "file operation");
    }
    // Variables: four install-type variables, the package's, then <IsUpdate>.
    ASSERT_EQ(g_Setup.Variables.Count, (int32_t)m.variables.size() + 5);
    for (size_t i = 0; i < m.variables.size(); i++) {
        // The four install-type variables come first, so the package's variable i sits at i + 4.
        const Variable* r = (const Variable*)g_Setup.Variables.At((int32_t)i + 4);
        const VariableModel& v = m.variables[i];
        EXPECT_EQ(S(r->name), v.name);
        EXPECT_EQ(r->kind, v.kind);
        EXPECT_EQ((uint32_t)r->source, v.source);
        EXPECT_EQ(r->sourceFlags, v.sourceFlags);
        EXPECT_EQ(S(r->sourceKey), v.sourceKey);
        // 0xFFFFFFFF marks a constant, whose default becomes its current text during reading. A
        // variable with another source still has an empty text afterwards.
        if (v.source == 0xFFFFFFFFu) EXPECT_EQ(S(r->text), v.defaultText) << v.name;
        else EXPECT_EQ(r->text.Length, 0u) << v.name;
    }
    EXPECT_EQ(S(((const Variable*)g_Setup.Variables.At(g_Setup.Variables.Count - 1))->name), "<IsUpdate>");
    EXPECT_EQ(GetVariableNumber("<IsUpdate>"), 1);
    EXPECT_EQ(g_Setup.SelectedInstallType, 4u) << "<IT_Type> = 4 in the package";
    // Index 7 is the project's fourth variable and index 8 its fifth, after the four built-in
    // ones. Reordering the variables in the project file breaks these checks.
    const Variable* reg = (const Variable*)g_Setup.Variables.At(7);
    EXPECT_EQ(S(reg->sourceFile), "2147483649");  // HKCU as decimal text
    const Variable* found = (const Variable*)g_Setup.Variables.At(8);
    EXPECT_EQ(found->sourceFlags, 0x6u);

    ASSERT_EQ(t.Actions.Count, (int32_t)m.actions.size());
    for (size_t i = 0; i < m.actions.size(); i++) {
        const ActionRecord* r = (const ActionRecord*)t.Actions.At((int32_t)i);
        const ActionModel& a = m.actions[i];
        EXPECT_EQ(r->Type, a.Type);
        EXPECT_EQ(S(r->Target), a.Target);
        EXPECT_EQ(S(r->Parameters), a.Parameters);
        EXPECT_EQ(S(r->Folder), a.Folder);
        EXPECT_EQ(r->Phase, a.Phase);
        EXPECT_EQ(r->Repeat, a.Repeat);
        EXPECT_EQ(r->Flags, a.Flags);
        ExpectCondition(a.Condition, r->Condition, "action");
    }
    ASSERT_EQ(t.Prerequisites.Count, (int32_t)m.prerequisites.size());
    for (size_t i = 0; i < m.prerequisites.size(); i++) {
        const Prerequisite* r = (const Prerequisite*)t.Prerequisites.At((int32_t)i);
        const PrerequisiteModel& q = m.prerequisites[i];
        EXPECT_EQ(r->componentKind, q.componentKind);
        EXPECT_EQ(r->delivery, q.delivery);
        EXPECT_EQ(S(r->requiredVersion), q.requiredVersion);
        EXPECT_EQ(S(r->titleSuffix), q.titleSuffix);
        EXPECT_EQ(S(r->source), q.source);
        ExpectCondition(q.condition, r->condition, "prerequisite");
    }

    // Settings: every one of the 104, through both tables.
    SettingsModel& sm = *p.toc.settings;
    // Both arrays are filled by the same function, once from the project's model and once from
    // g_Setup, so equal indexes mean the same setting. The second argument is needed because not
    // all settings live in the Toc structure.
    SettingField want[kSettingCount], got[kSettingCount];
    GetSettingFields(sm.toc, sm.Homes(), want);
    GetSettingFields(g_Setup.Toc, SettingHomesOf(g_Setup), got);
    for (uint32_t i = 0; i < kSettingCount; i++) {
        // Text settings compare as strings. A word setting with a bit shares its word with other
        // flags, so only that bit is compared: with bit 0x40, a difference in 0x01 does not count
        // here. A bit of 0 means the whole word, hence the ~0u mask.
        if (want[i].kind == kSettingText) EXPECT_EQ(S(*got[i].text), S(*want[i].text)) << want[i].name;
        else EXPECT_EQ(*got[i].word & (want[i].bit ? want[i].bit : ~0u), *want[i].word & (want[i].bit ? want[i].bit : ~0u)) << want[i].name;
    }
}

// The field-for-field test takes its expected values from the loaded model, so a value the loader
// converts wrongly would agree on both sides. Here the expected values are literals that do not
// depend on the loader.
TEST_F(TocRoundTrip, ProjectValuesReachTheRightSettings) {
    Project p;
    std::string error, out = Dir() + "/full2.exe";
    ASSERT_TRUE(Build(FullProject(), out, p, error)) << error;
    ASSERT_EQ(ReadTocFrom(out.c_str()), kTocOk);
    const Toc& t = g_Setup.Toc;
    // The two UTF-8 bytes C3 A9 for the accented letter become the single byte E9.
    EXPECT_EQ(S(t.AppName), "Full Caf\xE9") << "UTF-8 becomes Windows-1252";
    EXPECT_EQ(S(g_Setup.WindowTitle), "Full Setup");
    EXPECT_EQ(S(g_Setup.InstallDir), "<ProgramFiles>\\Full");
    EXPECT_EQ(t.ProductRoot, 0x80000001u);
    EXPECT_EQ(S(t.SupportedVersions), "1.0|1.1");
    EXPECT_EQ(S(t.UpdateVersion), "2.0");
    EXPECT_EQ(t.PackageKind, 0x40u);
    // Options is one word of combined flags, so the comparison also fails when a flag is set that
    // the project did not ask for.
    EXPECT_EQ(g_Setup.Options, 0x1u | 0x2u | 0x40u | 0x200000u | 0x800000u | 0x8000000u);
    EXPECT_EQ(t.BackgroundOptions, 0x1u | 0x2u | 0x40u);
    // A COLORREF holds red in the lowest byte, so #102030 turns into 0x302010.
    EXPECT_EQ(t.GradientTop, 0x302010u) << "#RRGGBB becomes a COLORREF";
    EXPECT_EQ(t.UserInfoFields, 0x3u);
    EXPECT_EQ(t.DefaultOverwriteMode, 4u);
    EXPECT_EQ(t.SystemCheck.CheckSelection, 0x2003u);
    EXPECT_EQ(t.SystemCheck.RequiredCpuType, 0x205u);
    EXPECT_EQ(t.SystemCheck.RequiredCpuFeatures, 0x800000u);
    EXPECT_EQ(t.SystemCheck.AllowedSystems, 0x6u);
    EXPECT_EQ(t.SystemCheck.MinDirectX, 0x80001u);
    EXPECT_EQ(t.SystemCheck.RequiredDotNet, 2u);
    EXPECT_EQ(t.SystemCheck.RequiredDevices, 0x6u);
    EXPECT_EQ(S(t.SystemCheck.RequiredJava), "1.4.2");
    EXPECT_EQ(t.LauncherMode, 1u);
    EXPECT_EQ(g_Setup.Silent, 1) << "the package's silent flag";
    // Tree 2 is HKEY_LOCAL_MACHINE. The key and its values are picked by position, which ties
    // these lines to their order in the project file.
    const RegistryKey* hklm = (const RegistryKey*)t.RegistryTrees[2].subkeys.At(0);
    ASSERT_NE(hklm, nullptr);
    const RegistryValue* bytes = (const RegistryValue*)hklm->values.At(2);
    EXPECT_EQ(S(bytes->data), "0A 1B FF");
    EXPECT_EQ(bytes->type, kRegBinary);
    // The separator is the four characters <\0> as plain text, with a backslash and a digit, not a
    // NUL byte. A real NUL would end the text in the table.
    EXPECT_EQ(S(((const RegistryValue*)hklm->values.At(3))->data), "one<\\0>two");
    EXPECT_EQ(S(((const RegistryValue*)hklm->values.At(1))->data), "-1");
}

TEST_F(TocRoundTrip, AnEmptyPackageReadsAsEmpty) {
    Project p;
    std::string error, out = Dir() + "/empty.exe";
    // Both switches are turned off explicitly, so that the trees can be expected without the
    // uninstall entry and the Options word as 0.
    ASSERT_TRUE(Build(WriteProject("empty.toml", "[product]\nname = \"E\"\nuninstall_entry = false\n[options]\nreplace_in_use_at_restart = false\n"),
                      out, p, error)) << error;
    ASSERT_EQ(ReadTocFrom(out.c_str()), kTocOk);
    const Toc& t = g_Setup.Toc;
    for (const RegistryKey& tree : t.RegistryTrees) EXPECT_EQ(tree.values.Count + tree.subkeys.Count, 0);
    EXPECT_EQ(t.Shortcuts.Count + t.IniEntries.Count + t.TextEdits.Count + t.FileOperations.Count +
                  t.Actions.Count + t.Prerequisites.Count, 0);
    // Even without variables of its own a package yields five: the four install types and
    // <IsUpdate>.
    EXPECT_EQ(g_Setup.Variables.Count, 5);
    EXPECT_EQ(g_Setup.Options, 0u);
    EXPECT_EQ(g_Setup.RegistryItemCounter, 0u);
    EXPECT_EQ(g_Setup.Silent, 0);
}

// The two builds differ in time and in output name, and neither may leave a trace in the bytes.
TEST_F(TocRoundTrip, TheSameProjectBuildsByteIdentical) {
    Project p1, p2;
    std::string e1, e2, a = Dir() + "/a.exe", b = Dir() + "/b.exe";
    ASSERT_TRUE(Build(FullProject(), a, p1, e1)) << e1;
    usleep(20000);  // a clock or a seed would show now
    ASSERT_TRUE(Build(FullProject(), b, p2, e2)) << e2;
    Bytes x, y;
    ASSERT_TRUE(ReadWholeFile(a, x));
    ASSERT_TRUE(ReadWholeFile(b, y));
    // The runtime image alone is 1024 bytes, so this makes sure that the files compared contain a
    // real package.
    EXPECT_GT(x.size(), 2000u);
    EXPECT_TRUE(x == y);
}

// The parameters are derived from the content, which keeps builds repeatable. Two inputs that
// differ in one byte must differ in at least one of the two parameters, and the first parameter
// must not be 0.
TEST_F(TocRoundTrip, SealParametersFollowTheContent) {
    uint8_t s1, t1, s2, t2;
    SealParametersFor(Bytes{1, 2, 3}, s1, t1);
    SealParametersFor(Bytes{1, 2, 4}, s2, t2);
    EXPECT_NE(s1, 0);
    EXPECT_NE(s2, 0);
    EXPECT_TRUE(s1 != s2 || t1 != t2);
    Bytes sealed = SealTwiceReproducibly(Bytes{1, 2, 3});
    ByteString b = ByteString::FromBytes(sealed.data(), (uint32_t)sealed.size());
    // Each Unseal checks and removes one layer, so the twice-sealed bytes need two calls to give
    // back the original three.
    ASSERT_TRUE(b.Unseal());
    ASSERT_TRUE(b.Unseal());
    EXPECT_EQ(S(b), std::string("\x01\x02\x03", 3));
}

namespace {

// All three numbers are in bytes. The offsets count from the start of the finished file, so they
// can be used directly as patch positions.
struct Patched {
    std::string path;
    uint32_t tocOffset, tocLength, headerOffset;
};

Patched BuildForDamage(const char* name) {
    Project p;
    std::string error, out = Dir() + "/" + name;
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(Build(FullProject(), out, p, error)) << error;
    Bytes image;
    ReadWholeFile(out, image);
    size_t n = image.size();
    // The header's offset is stored in the first 4 of the file's last 16 bytes, low byte first.
    // The words inside the header are high byte first, so they need the other decoder below.
    uint32_t h = image[n - 16] | (image[n - 15] << 8) | (image[n - 14] << 16) | ((uint32_t)image[n - 13] << 24);
    auto be = [&](uint32_t at) {
        return ((uint32_t)image[at] << 24) | (image[at + 1] << 16) | (image[at + 2] << 8) | image[at + 3];
    };
    return Patched{out, be(h + layout::hdr::kTocOffset), be(h + layout::hdr::kTocLength), h};
}

// XOR with a non-zero mask is certain to change the byte, whatever it held, and XOR with the
// byte's own value makes it 0. The tests below use both.
void PatchByte(const std::string& path, uint32_t at, uint8_t xorWith) {
    Bytes image;
    ReadWholeFile(path, image);
    image[at] ^= xorWith;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, image, error)) << error;
}

}  // namespace

TEST_F(TocRoundTrip, AFlippedByteInTheStoredTableGivesMinusFour) {
    Patched p = BuildForDamage("flip.exe");
    // The first, middle and last stored byte are tried, each in a fresh copy, so that exactly one
    // byte is wrong per attempt.
    for (uint32_t at : {0u, p.tocLength / 2, p.tocLength - 1}) {
        std::string copy = p.path + "." + std::to_string(at);
        Bytes image;
        ReadWholeFile(p.path, image);
        std::string error;
        WriteFileAtomically(copy, image, error);
        PatchByte(copy, p.tocOffset + at, 0x01);
        // The lists are emptied before the read, so the count of 0 afterwards shows that a refused
        // table adds no shortcuts.
        ClearToc();
        EXPECT_EQ(ReadTocFrom(copy.c_str()), kTocChecksum) << "byte " << at;
        EXPECT_EQ(g_Setup.Toc.Shortcuts.Count, 0);
    }
}

TEST_F(TocRoundTrip, HeaderWordsOfZeroGiveMinusTwo) {
    Patched p = BuildForDamage("nolength.exe");
    // Each length byte is XORed with itself, high byte first: b = 0 shifts by 24 and b = 3 by 0. A
    // length of 0x1234 has the bytes 00 00 12 34, and b = 2 yields 0x12 ^ 0x12 = 0.
    for (uint32_t b = 0; b < 4; b++) PatchByte(p.path, p.headerOffset + layout::hdr::kTocLength + b,
                                                (uint8_t)(p.tocLength >> (24 - 8 * b)));
    EXPECT_EQ(ReadTocFrom(p.path.c_str()), kTocNoTable);
}

TEST_F(TocRoundTrip, ATableBeyondTheFileGivesMinusThree) {
    Patched p = BuildForDamage("beyond.exe");
    // The length is stored high byte first, so its first byte counts in units of 16 MiB and 0x10
    // stands for 256 MiB. The bit is clear in a table of this size, so the XOR adds it.
    PatchByte(p.path, p.headerOffset + layout::hdr::kTocLength, 0x10);  // length + 256 MiB
    EXPECT_EQ(ReadTocFrom(p.path.c_str()), kTocLoadFailed);
}

TEST_F(TocRoundTrip, NoPackageGivesMinusOne) {
    g_Setup.Silent = 1;  // the locator's message box stays shut
    EXPECT_EQ(ReadTocFrom(FakeRuntime().c_str()), kTocNotLocated);
}

#include "write/build_time.h"

TEST(BuildTime, ComesFromSourceDateEpochOnly) {
    // The start value 99 shows that the function really writes 0 when the variable is unset.
    uint64_t t = 99;
    std::string error;
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_TRUE(BuildTimeSeconds(t, error));
    EXPECT_EQ(t, 0u);
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    ASSERT_TRUE(BuildTimeSeconds(t, error));
    EXPECT_EQ(t, 1700000000u);
    // The text begins with digits, so a parser that stops at the first other character would take
    // it as 17. The whole text has to be a number.
    setenv("SOURCE_DATE_EPOCH", "17e8", 1);
    EXPECT_FALSE(BuildTimeSeconds(t, error));
    EXPECT_NE(error.find("17e8"), std::string::npos);
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("SOURCE_DATE_EPOCH");
    // FILETIME counts 100 ns steps from 1601, so the Unix epoch maps to the number of steps
    // between 1601 and 1970.
    EXPECT_EQ(ToFileTime(0), 116444736000000000ull);
}

// An intact outer layer around a damaged inner one: the first unseal
// passes, the second must fail and the package is refused. Damage in the
// inner payload, in its step byte and in one of its lanes (a lane alone
// leaves the content parseable, so only the second result can refuse it).
TEST_F(TocRoundTrip, ADamagedInnerLayerInAnIntactOuterOneGivesMinusFour) {
    Patched p = BuildForDamage("inner.exe");
    Bytes image;
    ReadWholeFile(p.path, image);
    ByteString outer = ByteString::FromBytes(image.data() + p.tocOffset, p.tocLength);
    // A sealed block ends in 10 bytes: step, start and 8 lanes. The outer pair has to be read
    // before Unseal, which strips these bytes, and it is needed to seal the block again in the
    // same way.
    const uint8_t step = outer.Data[outer.Length - 10], start = outer.Data[outer.Length - 9];
    ASSERT_TRUE(outer.Unseal());
    const uint32_t n = outer.Length;  // the inner block: payload, step, start, 8 lanes
    // In order: the first payload byte, one in the middle of the block, the step byte and the last
    // lane byte.
    for (uint32_t at : {0u, n / 2, n - 10, n - 1}) {
        // Every pass starts from the undamaged inner block, so the errors do not add up.
        ByteString inner(outer);
        inner.Data[at] ^= 0x01;
        ASSERT_TRUE(inner.SealWith(step, start));
        // Sealing adds the 10 bytes back, so the block fills its old place exactly and the
        // header's offset and length still hold.
        ASSERT_EQ(inner.Length, p.tocLength);
        Bytes damaged = image;
        std::copy(inner.Data, inner.Data + inner.Length, damaged.begin() + p.tocOffset);
        std::string copy = p.path + ".inner" + std::to_string(at), error;
        ASSERT_TRUE(WriteFileAtomically(copy, damaged, error)) << error;
        ClearToc();
        EXPECT_EQ(ReadTocFrom(copy.c_str()), kTocChecksum) << "inner byte " << at;
        EXPECT_EQ(g_Setup.Toc.Shortcuts.Count, 0);
    }
    // The same bytes resealed without damage read as before.
    ByteString same(outer);
    ASSERT_TRUE(same.SealWith(step, start));
    Bytes again = image;
    std::copy(same.Data, same.Data + same.Length, again.begin() + p.tocOffset);
    std::string copy = p.path + ".same", error;
    ASSERT_TRUE(WriteFileAtomically(copy, again, error)) << error;
    ClearToc();
    EXPECT_EQ(ReadTocFrom(copy.c_str()), kTocOk);
}
