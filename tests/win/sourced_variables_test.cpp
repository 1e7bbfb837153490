// Sourced variables against real INI files, the prefix's registry and the
// disks.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "win_test_util.h"

using namespace wintest;

namespace {

// Builds a variable the way the tests need it and appends it to the global list. The three strings
// depend on the source: file, section and key for an INI file; root as a decimal number, subkey
// and value name for the registry; file name and folder list for a search, which leaves the key
// empty.
Variable* AddSourced(const char* name, int32_t source, uint32_t kind, const char* def,
                     const std::string& file, const std::string& location,
                     const std::string& key, uint32_t flags) {
    Variable* v = new Variable();
    v->name.Assign(name);
    v->source = source;
    v->kind = kind;
    v->defaultText.Assign(def);
    v->sourceFile.Assign(file.c_str());
    v->sourceLocation.Assign(location.c_str());
    v->sourceKey.Assign(key.c_str());
    v->sourceFlags = flags;
    // Comes after all the fields are filled in and before the variable can be looked up.
    PrepareVariableRecord(v);
    g_Setup.Variables.Insert(v, -1);
    return v;
}

// Clears the variables on both sides of each test, so names such as <K> cannot meet a value from
// another one.
struct SourcedTest : ::testing::Test {
    void SetUp() override {
        ResetVariables();
        g_Setup.Silent = 1;
    }
    void TearDown() override {
        ResetVariables();
        g_Setup.Silent = 0;
    }
};

const char* const kHkcuRoot = "2147483649";  // HKEY_CURRENT_USER
const char* const kTestKey = "Software\\ZelvanVariableTest";

// An empty name sets the key's default value. The length includes the terminating zero. A failed
// ASSERT leaves only this helper, not the calling test.
void SetRegString(HKEY root, const char* name, const char* value, DWORD type = REG_SZ) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, (const BYTE*)value, (DWORD)lstrlenA(value) + 1);
    RegCloseKey(key);
}

void SetRegDword(HKEY root, const char* name, DWORD value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, 4);
    RegCloseKey(key);
}

}  // namespace

TEST_F(SourcedTest, IniTestExistsAndValues) {
    std::string dir = ScratchFolder("ini");
    std::string ini = dir + "test.ini";
    WriteFile(ini, "[S]\r\nzero=0\r\nempty=\r\nnum=42\r\ntext=hello world\r\n");
    // With the existence flag the answer is 1 even for a value of 0 or an empty one, and 0 for a
    // missing key or file. Without it a missing key gives the default. The number of a text is its
    // leading digits: "7 days" gives 7, "hello world" gives 0.
    struct Case {
        const char* key;
        uint32_t kind;
        uint32_t flags;
        const char* file;
        const char* def;
        int32_t wantNumber;
        const char* wantText;
    } cases[] = {
        {"zero", kKindNumber, kVarTestExists, nullptr, "", 1, "1"},
        {"empty", kKindNumber, kVarTestExists, nullptr, "", 1, "1"},
        {"missing", kKindNumber, kVarTestExists, nullptr, "", 0, "0"},
        {"zero", kKindNumber, kVarTestExists, "nofile.ini", "", 0, "0"},
        {"num", kKindNumber, 0, nullptr, "5", 42, "42"},
        {"missing", kKindNumber, 0, nullptr, "5", 5, "5"},
        {"text", kKindText, 0, nullptr, "d", 0, "hello world"},
        {"missing", kKindText, 0, nullptr, "7 days", 7, "7 days"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a name of its own, because a variable keeps the first value it has read.
        std::string name = "<V" + std::to_string(n++) + ">";
        std::string file = c.file ? dir + c.file : ini;
        AddSourced(name.c_str(), kSourceIniFile, c.kind, c.def, file, "S", c.key, c.flags);
        EXPECT_EQ(GetVariableNumber(name.c_str()), c.wantNumber) << c.key;
        EXPECT_STREQ(GetVariableText(name.c_str()), c.wantText) << c.key;
    }
}

TEST_F(SourcedTest, IniReadOnceAndLongValueTruncated) {
    std::string dir = ScratchFolder("ini2");
    std::string ini = dir + "t.ini";
    WritePrivateProfileStringA("S", "k", "first", ini.c_str());
    WritePrivateProfileStringA("S", "long", std::string(400, 'x').c_str(), ini.c_str());
    AddSourced("<K>", kSourceIniFile, kKindText, "", ini, "S", "k", 0);
    AddSourced("<L>", kSourceIniFile, kKindText, "", ini, "S", "long", 0);
    // The file path reaches the reader through pass 1.
    g_Setup.TempDir.Assign(dir.substr(0, dir.size() - 1).c_str());
    AddSourced("<P>", kSourceIniFile, kKindText, "", "<TempDir>\\t.ini", "S", "k", 0);
    EXPECT_STREQ(GetVariableText("<K>"), "first");
    WritePrivateProfileStringA("S", "k", "second", ini.c_str());
    // Still the first value, because the variable was read before the file changed. <P> was added
    // earlier too but is read only now, so it sees the second one: reading happens on first use,
    // not when the variable is added.
    EXPECT_STREQ(GetVariableText("<K>"), "first");
    EXPECT_STREQ(GetVariableText("<P>"), "second");
    // Of the 400 characters written, 259 are kept.
    EXPECT_EQ(lstrlenA(GetVariableText("<L>")), 259);
    g_Setup.TempDir.Clear();
}

TEST_F(SourcedTest, RegistryValuesAndExistence) {
    SetRegString(HKEY_CURRENT_USER, "str12", "12");
    SetRegDword(HKEY_CURRENT_USER, "dword7", 7);
    SetRegString(HKEY_CURRENT_USER, "", "default value");
    SetRegString(HKEY_CURRENT_USER, "exp", "%WINDIR%\\x", REG_EXPAND_SZ);
    // A number variable takes the raw bytes of a string value: "12" is 0x31 0x32, read low byte
    // first as 0x3231, which is 12849. As a text variable the same value gives 12. kVarTestExists
    // asks only for the key, so a missing value still gives 1, while kVarTestValueExists asks for
    // the value itself.
    struct Case {
        const char* subkey;
        const char* value;
        uint32_t kind;
        uint32_t flags;
        const char* def;
        int32_t wantNumber;
        const char* wantText;
    } cases[] = {
        {kTestKey, "str12", kKindNumber, 0, "", 12849, "12849"},
        {kTestKey, "dword7", kKindNumber, 0, "", 7, "7"},
        {kTestKey, "str12", kKindText, 0, "", 12, "12"},
        {kTestKey, "", kKindText, 0, "", 0, "default value"},
        {kTestKey, "exp", kKindText, 0, "", 0, "%WINDIR%\\x"},  // not expanded
        {kTestKey, "none", kKindNumber, 0, "-3", -3, "-3"},
        {kTestKey, "none", kKindText, 0, "dflt", 0, "dflt"},
        {"Software\\NoSuchZelvanKey", "x", kKindText, 0, "dflt", 0, "dflt"},
        {kTestKey, "none", kKindNumber, kVarTestExists, "", 1, "1"},
        {"Software\\NoSuchZelvanKey", "", kKindNumber, kVarTestExists, "", 0, "0"},
        {kTestKey, "dword7", kKindNumber, kVarTestValueExists, "", 1, "1"},
        {kTestKey, "none", kKindNumber, kVarTestValueExists, "", 0, "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "<R" + std::to_string(n++) + ">";
        AddSourced(name.c_str(), kSourceRegistry, c.kind, c.def, kHkcuRoot, c.subkey, c.value, c.flags);
        EXPECT_EQ(GetVariableNumber(name.c_str()), c.wantNumber) << name;
        EXPECT_STREQ(GetVariableText(name.c_str()), c.wantText) << name;
    }
    // Takes the values with it, so the next test starts without the key.
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
}

TEST_F(SourcedTest, LocalMachineInBothDecimalForms) {
    SetRegString(HKEY_LOCAL_MACHINE, "where", "machine");
    SetRegString(HKEY_CURRENT_USER, "where", "user");
    AddSourced("<A>", kSourceRegistry, kKindText, "", "2147483650", kTestKey, "where", 0);
    // The same root as above, written as a signed 32-bit number: 2147483650 - 4294967296 =
    // -2147483646. The two roots hold different texts, so the result tells which one was read.
    AddSourced("<B>", kSourceRegistry, kKindText, "", "-2147483646", kTestKey, "where", 0);
    AddSourced("<C>", kSourceRegistry, kKindText, "", "2147483649", kTestKey, "where", 0);
    EXPECT_STREQ(GetVariableText("<A>"), "machine");
    EXPECT_STREQ(GetVariableText("<B>"), "machine");
    EXPECT_STREQ(GetVariableText("<C>"), "user");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTestKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
}

TEST_F(SourcedTest, FileSearchListedFolders) {
    std::string root = ScratchFolder("search");
    CreateDirectoryA((root + "one").c_str(), nullptr);
    CreateDirectoryA((root + "two").c_str(), nullptr);
    CreateDirectoryA((root + "two\\deep").c_str(), nullptr);
    CreateDirectoryA((root + ".hidden").c_str(), nullptr);
    CreateDirectoryA((root + "one\\Target.DAT").c_str(), nullptr);  // a folder: not a hit
    WriteFile(root + "two\\deep\\target.dat", "x");
    WriteFile(root + ".hidden\\secret.dat", "x");
    std::string noSlash = root.substr(0, root.size() - 1);
    // The separator is the four literal characters <\0>, not a zero byte. The first folder does
    // not exist and the second holds only a folder of the wanted name, so the search must pass
    // both and find the file two levels below the third.
    std::string list = root + "missing<\\0>" + noSlash + "\\one<\\0>" + noSlash;

    // The flag keeps the search off the drives; otherwise the misses further down would go on to
    // scan them. The name matches in any case, and the result is the folder without a trailing
    // backslash.
    AddSourced("<F>", kSourceFileSearch, kKindText, "dflt", "TARGET.dat", list, "", kVarListedFoldersOnly);
    EXPECT_STREQ(GetVariableText("<F>"), (noSlash + "\\two\\deep").c_str());
    // With kVarDriveOnly a number variable only tells that the file was found, while the text
    // variable below gives the drive letter and colon.
    AddSourced("<D>", kSourceFileSearch, kKindNumber, "", "target.dat", list, "", kVarListedFoldersOnly | kVarDriveOnly);
    EXPECT_EQ(GetVariableNumber("<D>"), 1);
    AddSourced("<DT>", kSourceFileSearch, kKindText, "", "target.dat", list, "", kVarListedFoldersOnly | kVarDriveOnly);
    EXPECT_EQ(std::string(GetVariableText("<DT>")), root.substr(0, 1) + ":");
    AddSourced("<H>", kSourceFileSearch, kKindNumber, "", "secret.dat", list, "", kVarListedFoldersOnly);
    EXPECT_EQ(GetVariableNumber("<H>"), 0);  // ".hidden" is skipped
    // An empty folder list finds nothing, so the default is used.
    AddSourced("<E>", kSourceFileSearch, kKindText, "nothing", "target.dat", "", "", kVarListedFoldersOnly);
    EXPECT_STREQ(GetVariableText("<E>"), "nothing");
    // The first listed folder that holds the file wins.
    WriteFile(root + "one\\other.dat", "x");
    WriteFile(root + "two\\deep\\other.dat", "x");
    // The root is listed too and would lead to both copies, but "one" stands before it in the
    // list.
    AddSourced("<G>", kSourceFileSearch, kKindText, "", "other.dat", noSlash + "\\one<\\0>" + noSlash, "", kVarListedFoldersOnly);
    EXPECT_STREQ(GetVariableText("<G>"), (noSlash + "\\one").c_str());
}

TEST_F(SourcedTest, FileSearchFallsBackToFixedDrives) {
    // A file in the root of C: is found by the drive scan after the listed
    // folders fail; the busy dialog path runs too (not silent).
    std::string name = "zelvan-drive-scan-" + std::to_string(GetTickCount()) + ".txt";
    WriteFile("C:\\" + name, "x");
    g_Setup.Silent = 0;
    DWORD start = GetTickCount();
    AddSourced("<X>", kSourceFileSearch, kKindText, "", name, "C:\\nonexistent-zelvan", "", 0);
    EXPECT_STREQ(GetVariableText("<X>"), "C:");  // "C:\" without its backslash
    // A second variable runs a search of its own, so the time printed below covers two scans. It
    // is shown for information and not checked.
    AddSourced("<Y>", kSourceFileSearch, kKindNumber, "", name, "C:\\nonexistent-zelvan", "", kVarDriveOnly);
    EXPECT_EQ(GetVariableNumber("<Y>"), 1);
    printf("fixed-drive scans took %lu ms\n", (unsigned long)(GetTickCount() - start));
    DeleteFileA(("C:\\" + name).c_str());
}
