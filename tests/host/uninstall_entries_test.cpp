// StringList, AddLogEntry, AddBackupLine and the recording services 0 to 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "uninstall/log_services.h"
#include "uninstall/uninstall_log.h"
#include "foundation/string_list.h"

// Tests the lowest layer of the uninstall log: how entries are laid out in a StringList, and how
// the recording calls turn files, registry keys, registry values, backup lines and folders into
// entries. The StringList tests work on local lists. The Recording tests call the services, which
// append to the lists in the global g_Setup.Uninstall, and then compare those lists with the
// expected text. A recording call returns 1 when it stored an entry and -1 when it refused the
// input.
static std::string Bytes(const StringList& l) { return std::string((const char*)l.Data, l.Size()); }

static std::vector<std::string> Entries(const StringList& l) {
    std::vector<std::string> v;
    // Entry returns null past the last entry, and that ends the loop.
    for (int32_t i = 0; const char* e = l.Entry(i); i++) v.push_back(e);
    return v;
}

TEST(StringList, StoresEntriesWithClosingNul) {
    StringList l;
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.Size(), 0u);
    EXPECT_EQ(l.Entry(0), nullptr);
    EXPECT_EQ(AddLogEntry(l, "a"), 1);
    // Each text keeps its own NUL and one more NUL closes the list, so "a" takes 3 bytes.
    EXPECT_EQ(Bytes(l), std::string("a\0\0", 3));
    EXPECT_EQ(AddLogEntry(l, "b"), 1);
    EXPECT_EQ(Bytes(l), std::string("a\0b\0\0", 5));
    EXPECT_EQ(AddLogEntry(l, "long entry c"), 1);
    // The closing NUL moves along as entries are added: 2 + 2 + 13 bytes for the three texts and 1
    // to close make 18.
    EXPECT_EQ(Bytes(l), std::string("a\0b\0long entry c\0\0", 18));
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "b", "long entry c"}));
    EXPECT_EQ(l.EntryCount(), 3);
    EXPECT_EQ(l.Entry(3), nullptr);
    EXPECT_EQ(l.Entry(-1), nullptr);
}

TEST(StringList, NoDuplicateCheckAndClear) {
    StringList l;
    AddLogEntry(l, "x");
    AddLogEntry(l, "x");
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"x", "x"}));
    l.Clear();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.Entry(0), nullptr);
    AddLogEntry(l, "y");
    EXPECT_EQ(Bytes(l), std::string("y\0\0", 3));
}

TEST(StringList, EmptyTextRecordsNothing) {
    StringList l;
    AddLogEntry(l, "a");
    // A stored empty text would be a lone NUL, which reads as the end of the list and would hide
    // "b" below.
    EXPECT_EQ(AddLogEntry(l, ""), -1);
    EXPECT_EQ(AddLogEntry(l, nullptr), -1);
    AddLogEntry(l, "b");
    EXPECT_EQ(Entries(l), (std::vector<std::string>{"a", "b"}));
}

TEST(StringList, ManyEntriesStayIntact) {
    StringList l;
    for (int i = 0; i < 500; i++) AddLogEntry(l, ("C:\\dir\\file" + std::to_string(i)).c_str());
    ASSERT_EQ(l.EntryCount(), 500);
    EXPECT_STREQ(l.Entry(0), "C:\\dir\\file0");
    EXPECT_STREQ(l.Entry(499), "C:\\dir\\file499");
    // The last two bytes are the NUL of the last text and the one closing the list.
    EXPECT_EQ(l.Data[l.Size() - 1], 0);
    EXPECT_EQ(l.Data[l.Size() - 2], 0);
}

TEST(StringList, WalksBothWays) {
    StringList l;
    EXPECT_EQ(l.First(), nullptr);
    EXPECT_EQ(l.Last(), nullptr);
    // The one-letter entry puts two NULs only two bytes apart, the tightest case for the backward
    // walk.
    for (const char* t : {"one", "t", "three"}) AddLogEntry(l, t);
    std::vector<std::string> forward, backward;
    for (const char* e = l.First(); e; e = l.Next(e)) forward.push_back(e);
    for (const char* e = l.Last(); e; e = l.Previous(e)) backward.push_back(e);
    EXPECT_EQ(forward, (std::vector<std::string>{"one", "t", "three"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"three", "t", "one"}));
    ByteString out("x");
    AddLogEntry(l, "s.ocx|ctrl");
    // The output is appended after the "x" already there, newest entry first with CRLF after each,
    // and the flag cuts an entry at its '|'.
    AppendEntriesNewestFirst(out, l, true);
    EXPECT_STREQ(out.CStr(), "xs.ocx\r\nthree\r\nt\r\none\r\n");
    StringList single;
    AddLogEntry(single, "a");
    EXPECT_STREQ(single.Last(), "a");
    // With one entry the backward walk has to stop at the start of the buffer.
    EXPECT_EQ(single.Previous(single.Last()), nullptr);
    EXPECT_EQ(single.Next(single.First()), nullptr);
}

// The recording services write to global state, so the lists are emptied before and after each
// test. Reset leaves directoryList alone; the folder test clears it itself.
class Recording : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        UninstallLog& u = g_Setup.Uninstall;
        u.fileList.Clear();
        u.registryKeyList.Clear();
        u.registryValueList.Clear();
        u.sharedList.Clear();
        u.backupLines.Clear();
    }
};

TEST_F(Recording, BackupLinesSeparatedByCrLf) {
    ByteString line;
    // The four numbers are printed as signed decimals: 0x00050001 gives 327681, while 0x80000000
    // gives -2147483648.
    FormatBackupLine(line, "C:\\App\\Backup\\a.dll", "C:\\Win\\a.dll", 0x00050001u, 0xFFFFFFFFu,
                     0x01D00000u, 0x80000000u);
    EXPECT_STREQ(line.CStr(), "C:\\App\\Backup\\a.dll\tC:\\Win\\a.dll\t327681\t-1\t30408704\t-2147483648");
    AddBackupLine("one");
    AddBackupLine("two");
    // CRLF stands only between lines, so the last line has none.
    EXPECT_STREQ(g_Setup.Uninstall.backupLines.CStr(), "one\r\ntwo");
}

TEST_F(Recording, AddUninstallFile) {
    EXPECT_EQ(AddUninstallFile(nullptr), -1);
    EXPECT_EQ(AddUninstallFile(""), -1);
    EXPECT_TRUE(g_Setup.Uninstall.fileList.IsEmpty());
    EXPECT_EQ(AddUninstallFile("C:\\x.txt"), 1);
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), (std::vector<std::string>{"C:\\x.txt"}));
}

TEST_F(Recording, RegistryKeyEntries) {
    // The refused roots lie on both sides of the accepted range: 0x7FFFFFFF just below HKCR and
    // 0x80000004 just above HKU. A missing or empty subkey is refused as well.
    struct Case {
        uint32_t root;
        const char* subkey;
        int32_t result;
    } cases[] = {{5, "Software\\A", -1},         {0x7FFFFFFFu, "A", -1}, {0x80000004u, "A", -1},
                 {0x80000002u, "", -1},          {0x80000002u, nullptr, -1},
                 {0x80000000u, ".abc", 1},       {0x80000003u, "S\\T", 1}};
    for (const Case& c : cases) EXPECT_EQ(AddUninstallRegistryKey(c.root, c.subkey), c.result) << c.root;
    // The root is stored as a signed decimal in front of the path, so 0x80000003 becomes
    // -2147483645.
    EXPECT_EQ(Entries(g_Setup.Uninstall.registryKeyList),
              (std::vector<std::string>{"-2147483648\\.abc", "-2147483645\\S\\T"}));
}

TEST_F(Recording, RegistryValueEntriesHaveTwoBackslashes) {
    EXPECT_EQ(AddUninstallRegistryValue(5, "Software\\A", "v"), -1);
    EXPECT_EQ(AddUninstallRegistryValue(0x80000002u, "", "v"), -1);
    EXPECT_EQ(AddUninstallRegistryValue(0x80000002u, "Software\\A", nullptr), -1);
    EXPECT_EQ(AddUninstallRegistryValue(0x80000002u, "Software\\A", "v"), 1);
    // The subkey already ends in a backslash, and the entry still gets exactly two before the
    // value name.
    EXPECT_EQ(AddUninstallRegistryValue(0x80000001u, "Software\\B\\", "w"), 1);
    // An empty name is accepted, unlike a null one, because it stands for the key's default value;
    // the entry then ends in the two backslashes.
    EXPECT_EQ(AddUninstallRegistryValue(0x80000002u, "Software\\A", ""), 1);
    EXPECT_EQ(Entries(g_Setup.Uninstall.registryValueList),
              (std::vector<std::string>{"-2147483646\\Software\\A\\\\v", "-2147483647\\Software\\B\\\\w",
                                        "-2147483646\\Software\\A\\\\"}));
}

TEST_F(Recording, HasNewLogEntries) {
    EXPECT_FALSE(HasNewLogEntries());
    AddBackupLine("b");
    EXPECT_TRUE(HasNewLogEntries());
    g_Setup.Uninstall.backupLines.Clear();
    // The backup lines are gone by now, so the registry key alone has to make the answer true.
    AddUninstallRegistryKey(0x80000001u, "K");
    EXPECT_TRUE(HasNewLogEntries());
}

TEST_F(Recording, CreatedFoldersGoIntoTheDirectoryList) {
    g_Setup.Uninstall.directoryList.Clear();
    SetFolderRecorder(nullptr);  // as at start-up: folders wait in CreatedFolders()
    RecordCreatedFolder("C:\\A");
    RecordCreatedFolder("C:\\A\\B");
    EXPECT_TRUE(g_Setup.Uninstall.directoryList.IsEmpty());
    EXPECT_TRUE(HasNewLogEntries());  // takes them over
    EXPECT_EQ(CreatedFolders().Count, 0);
    RecordCreatedFolder("C:\\A\\B\\C");  // from now on straight into the list
    EXPECT_EQ(Entries(g_Setup.Uninstall.directoryList),
              (std::vector<std::string>{"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}));
    g_Setup.Uninstall.directoryList.Clear();
}
