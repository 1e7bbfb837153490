// BuildLogText: the log text, its sections and order, the registry part.
#include <gtest/gtest.h>

#include <string>

#include "format/uninstall_log.h"
#include "uninstall/log_reader.h"
#include "uninstall/log_services.h"
#include "ulog_fixture.h"

// Tests how the recorded state becomes the text of an uninstall log. Tests fill the lists and
// registry trees in global state, then ComposeLogText turns them into a header, five sections and
// a binary registry part, and BuildLogText adds two seals. Composing consumes its input, so
// whatever is to be written twice has to be recorded twice. Further tests cover the steps in
// between: mapping result marks and removal codes to stored flags, merging plug-in entries into
// the package's trees, and reading a stored part back. The fixture resets the global state around
// each test.
class LogText : public ::testing::Test {
  protected:
    void SetUp() override { ResetUninstallLog(); }
    void TearDown() override { ResetUninstallLog(); }
    static std::string Compose() {
        ByteString t;
        ComposeLogText(t);
        return S(t);
    }
};

// An empty log still carries the five section headers, in this order.
static const std::string kHeaders = "Shared:\r\nBackups:\r\nFiles:\r\nDirectories:\r\nRegistry:\r\n";

TEST_F(LogText, NothingRecorded) {
    // The length is given because the text holds NULs: 5 + 4 + 22 + 2 = 33. The literal is split
    // so that "\0" and the digits of "103" don't run together into an octal escape.
    EXPECT_EQ(Compose(), std::string("Demo\0" "103\0" "C:\\Program Files\\Demo\0\r\n", 33) + kHeaders);
}

TEST_F(LogText, RollbackLogHasEmptyRoot) {
    g_Setup.Uninstall.omitUninstallRoot = 1;
    // The empty root leaves only its NUL: 5 + 4 + 1 + 2 = 12 bytes.
    EXPECT_EQ(Compose(), std::string("Demo\0" "103\0\0\r\n", 12) + kHeaders);
    EXPECT_EQ(g_Setup.Toc.UninstallRoot.Length, 21u);  // the template is untouched
}

TEST_F(LogText, SectionsInOrderNewestFirst) {
    UninstallLog& u = g_Setup.Uninstall;
    // Files, directories and shared files come out newest first, so a, b, c are written as c, b,
    // a, and X\Y comes before its parent X.
    for (const char* f : {"a", "b", "c"}) AddLogEntry(u.fileList, f);
    AddLogEntry(u.directoryList, "X");
    AddLogEntry(u.directoryList, "X\\Y");
    AddLogEntry(u.sharedList, "s1.dll");
    AddLogEntry(u.sharedList, "s2.ocx|ctrl");
    // Backup lines are the exception and keep the order in which they were added.
    AddBackupLine("bk1");
    AddBackupLine("bk2");
    std::string head("Demo\0" "103\0" "C:\\Program Files\\Demo\0\r\n", 33);
    EXPECT_EQ(Compose(), head +
                             "Shared:\r\ns2.ocx|ctrl\r\ns1.dll\r\n"
                             "Backups:\r\nbk1\r\nbk2\r\n"
                             "Files:\r\nc\r\nb\r\na\r\n"
                             "Directories:\r\nX\\Y\r\nX\r\n"
                             "Registry:\r\n");
    // Everything written is emptied: a second log holds nothing.
    EXPECT_TRUE(u.fileList.IsEmpty() && u.directoryList.IsEmpty() && u.sharedList.IsEmpty());
    EXPECT_EQ(u.backupLines.Length, 0u);
    EXPECT_EQ(Compose(), head + kHeaders);
}

TEST_F(LogText, BuildLogTextSealsTwice) {
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\f.txt");
    ByteString expected;
    ComposeLogText(expected);
    // The first ComposeLogText emptied the list, so the file is recorded again to give
    // BuildLogText the same content.
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\f.txt");
    ByteString sealed;
    EXPECT_EQ(BuildLogText(sealed), 1);
    EXPECT_EQ(sealed.Length, expected.Length + ulog::kDoubleSealOverhead);
    // Each Unseal takes off one seal, so two successful calls lead back to the plain text.
    EXPECT_TRUE(sealed.Unseal());
    EXPECT_TRUE(sealed.Unseal());
    EXPECT_EQ(S(sealed), S(expected));
}

TEST(RegistryCodes, SubkeyAndValueFlags) {
    // For a subkey, codes 2, 3 and 4 give 0x3, 0x9 and 0x5 whatever the result, while code 0 gives
    // 0x1 only if the result has bit 0x1. For a value, code 2 gives 0x1 in any case and the other
    // codes listed follow bit 0x1 of the result. The unknown code 7 gives 0x0 for both.
    struct Case {
        uint32_t result, code, subkey, value;
    } cases[] = {
        {0x3, 1, 0x0, 0x1}, {0x2, 1, 0x0, 0x0}, {0x3, 2, 0x3, 0x1}, {0x2, 2, 0x3, 0x1},
        {0x3, 3, 0x9, 0x1}, {0x2, 3, 0x9, 0x0}, {0x3, 4, 0x5, 0x1}, {0x2, 4, 0x5, 0x0},
        {0x3, 0, 0x1, 0x1}, {0x2, 0, 0x0, 0x0}, {0x2, 7, 0x0, 0x0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubkeyFlags(c.result, c.code), c.subkey) << c.result << " " << c.code;
        EXPECT_EQ(ValueFlags(c.result, c.code), c.value) << c.result << " " << c.code;
    }
}

TEST(RegistryCodes, RequestCodes) {
    // Bit 0x4 is looked at before 0x8, so 0xD gives code 4 and not 3, and 0x2 counts before 0x1,
    // so 0x3 gives 2. The state has 0x2 in each case and takes over bit 0x1 of the request.
    struct Case {
        uint32_t request, code, state;
    } cases[] = {{0x3, 2, 0x3}, {0x2, 2, 0x2}, {0x0, 1, 0x2}, {0x1, 0, 0x3},
                 {0x5, 4, 0x3}, {0x9, 3, 0x3}, {0xD, 4, 0x3}, {0x4, 4, 0x2}};
    for (const Case& c : cases) {
        EXPECT_EQ(RemovalFromRequest(c.request), c.code) << c.request;
        EXPECT_EQ(StateFromRequest(c.request), c.state) << c.request;
    }
    // Strength order 1, 0, 2, 3, 4.
    const uint32_t order[] = {1, 0, 2, 3, 4};
    // The comparison is strict: a code is not stronger than itself, so an equal request changes
    // nothing.
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) EXPECT_EQ(IsStrongerRemoval(order[i], order[j]), i > j) << i << j;
}

TEST_F(LogText, InsertRegistryPathMergeRules) {
    // The stronger of the old and the requested code stays. For example, request 0x9 means code 3,
    // which replaces 2, while request 0x3 means code 2 and leaves an old 4 in place.
    struct Case {
        uint32_t oldCode, request, wantCode;
    } cases[] = {{1, 0x1, 0}, {1, 0x0, 1}, {0, 0x0, 0}, {2, 0x1, 2}, {0, 0x9, 3},
                 {4, 0x3, 4}, {3, 0x5, 4}, {2, 0x9, 3}, {1, 0x5, 4}};
    for (const Case& c : cases) {
        RegistryKey root;
        RegistryKey* k = AddKey(root, "Software", 0x1, c.oldCode);
        bool created = true;
        // Key names are compared without regard to case, so "SOFTWARE" finds the existing node and
        // no second one is made.
        EXPECT_EQ(InsertRegistryPath(&root, "SOFTWARE", c.request, &created), k);
        EXPECT_FALSE(created);
        EXPECT_EQ(k->removalCode, c.wantCode) << c.oldCode << " " << c.request;
        // The new state is added to the old marks, which are not lost.
        EXPECT_EQ(k->result, 0x1 | StateFromRequest(c.request));
        // Only the root is a local object; the child came from new and has to be released in each
        // round.
        ReleaseRegistryChildren(root);
    }
}

TEST_F(LogText, InsertRegistryPathCreatesMissingKeys) {
    RegistryKey root;
    root.root = 0x80000002u;
    RegistryKey* pkg = AddKey(root, "Software", 0x0, 4);
    bool created = false;
    // "software" finds the existing key, while Vendor and App are new. The doubled backslash and
    // the one at the end must not produce nameless keys.
    RegistryKey* k = InsertRegistryPath(&root, "software\\Vendor\\\\App\\", 0x3, &created);
    EXPECT_TRUE(created);
    ASSERT_EQ(pkg->subkeys.Count, 1);  // the found key is passed through unchanged
    EXPECT_EQ(pkg->result, 0x0u);
    EXPECT_EQ(pkg->removalCode, 4u);
    RegistryKey* vendor = (RegistryKey*)pkg->subkeys.At(0);
    EXPECT_STREQ(vendor->name.CStr(), "Vendor");
    // A key on the way is recorded and kept: it may have been there before.
    EXPECT_EQ(vendor->result, 0x2u);
    EXPECT_EQ(vendor->removalCode, 1u);
    ASSERT_EQ(vendor->subkeys.Count, 1);  // the doubled backslash names no key
    EXPECT_EQ(vendor->subkeys.At(0), k);
    EXPECT_STREQ(k->name.CStr(), "App");
    EXPECT_EQ(k->root, 0x80000002u);
    // Only the last key of the path takes the request itself: 0x3 means state 0x3 and code 2.
    EXPECT_EQ(k->result, 0x3u);
    EXPECT_EQ(k->removalCode, 2u);
    // An empty path names the starting node, so nothing is created.
    EXPECT_EQ(InsertRegistryPath(&root, "", 0x1, &created), &root);
    EXPECT_FALSE(created);
    ReleaseRegistryChildren(root);
}

// The tree of a package after its registry phase, and its exact bytes.
TEST_F(LogText, RegistryPartFromResultMarksAndRemovalCodes) {
    // Without this flag the package's records are dropped and no registry part is written.
    g_Setup.Uninstall.registryRecorded = 1;
    RegistryKey& hklm = RegistryTree(2);
    // Result 0x2 with code 0 gives flags 0x0: the key stays on removal, but it has to be written
    // because Vendor hangs below it.
    RegistryKey* sw = AddKey(hklm, "Software", 0x2, 0);
    RegistryKey* vendor = AddKey(*sw, "Vendor", 0x3, 2);
    AddValue(*vendor, "a", 0x3, 0);  // written: flags 0x1
    AddValue(*vendor, "b", 0x2, 2);  // writing failed, code 2: flags 0x1 all the same
    AddValue(*vendor, "c", 0x3, 1);  // code 1: never written
    AddValue(*vendor, "d", 0x0, 2);  // not processed (condition failed): not written
    AddKey(*sw, "Skipped", 0x0, 4);  // not processed: not written
    AddKey(*sw, "", 0x3, 0);         // no name: names nothing, not written
    AddKey(RegistryTree(0), ".demo", 0x3, 4);

    std::string reg;
    // A node is written as its value count, each value as name, NUL and flags, then its subkey
    // count, each subkey as flags, name, NUL and a node of the same form. The numbers are
    // big-endian.
    BE(reg, 0);                                      // HKCR values
    BE(reg, 1);                                      // HKCR subkeys
    BE(reg, 0x5); reg += std::string(".demo\0", 6);  // code 4
    BE(reg, 0); BE(reg, 0);
    BE(reg, 0); BE(reg, 0);                          // HKCU
    BE(reg, 0); BE(reg, 1);                          // HKLM
    BE(reg, 0x0); reg += std::string("Software\0", 9);
    BE(reg, 0); BE(reg, 1);
    BE(reg, 0x3); reg += std::string("Vendor\0", 7);
    // The count covers only the values really written, a and b, and not the four in the tree.
    BE(reg, 2);
    reg += std::string("a\0", 2); BE(reg, 0x1);
    reg += std::string("b\0", 2); BE(reg, 0x1);
    BE(reg, 0);
    BE(reg, 0); BE(reg, 0);                          // HKU

    std::string text = Compose();
    size_t at = text.find("Registry:\r\n");
    ASSERT_NE(at, std::string::npos);
    // "Registry:" and CRLF are 11 bytes; the binary part follows at once and runs to the end of
    // the text.
    EXPECT_EQ(text.substr(at + 11), reg);
    for (int i = 0; i < 4; i++) {  // writing consumed the trees
        EXPECT_EQ(RegistryTree(i).subkeys.Count, 0);
        EXPECT_EQ(RegistryTree(i).values.Count, 0);
    }
}

TEST_F(LogText, RegistryNotRecordedEmptiesTheTrees) {
    // registryRecorded is 0 after the reset, so this key must not reach the log although its
    // result is 0x3.
    AddKey(RegistryTree(2), "Software", 0x3, 0);
    EXPECT_EQ(Compose().substr(33), kHeaders);  // no registry part at all
    EXPECT_EQ(RegistryTree(2).subkeys.Count, 0);

    // With plug-in entries: only those, the package records are gone.
    AddKey(RegistryTree(2), "Software", 0x3, 0);
    // Root 0x80000001 belongs to tree 1, which keeps the plug-in's key apart from the dropped
    // package key in tree 2.
    AddUninstallRegistryKey(0x80000001u, "Software\\Plug");
    ByteString t;
    ComposeLogText(t);
    UninstallLogData d;
    ASSERT_EQ(ParseUninstallLogBody(t, d), kLogRead);
    EXPECT_EQ(d.roots[2].subkeys.Count, 0);
    ASSERT_EQ(d.roots[1].subkeys.Count, 1);
    LoggedKey* sw = (LoggedKey*)d.roots[1].subkeys.At(0);
    EXPECT_STREQ(sw->name.CStr(), "Software");
    EXPECT_EQ(sw->flags, 0x0u);  // on the way to Plug: kept
    ASSERT_EQ(sw->subkeys.Count, 1);
    // The key named by the plug-in itself gets code 2, stored as 0x3.
    EXPECT_EQ(((LoggedKey*)sw->subkeys.At(0))->flags, 0x3u);
    ASSERT_EQ(sw->subkeys.Count, 1);
    EXPECT_STREQ(((LoggedKey*)sw->subkeys.At(0))->name.CStr(), "Plug");
    EXPECT_TRUE(g_Setup.Uninstall.registryKeyList.IsEmpty());
}

TEST_F(LogText, PluginEntriesJoinThePackageTree) {
    g_Setup.Uninstall.registryRecorded = 1;
    RegistryKey* sw = AddKey(RegistryTree(2), "Software", 0x2, 1);
    // The different case and the trailing backslash still lead to the package's own Software key.
    AddUninstallRegistryValue(0x80000002u, "SOFTWARE\\", "Ver");
    AddUninstallRegistryValue(0x80000002u, "Software\\Demo", "");
    AddUninstallRegistryKey(0x80000000u, ".demo\\shell");
    InsertPluginRegistryEntries();
    EXPECT_EQ(sw->removalCode, 2u);  // code 1 always takes the new one
    // A value entry strengthens the removal code of its key but does not mark the key as written,
    // so bit 0x1 stays clear.
    EXPECT_EQ(sw->result, 0x2u);
    ASSERT_EQ(sw->values.Count, 1);
    RegistryValue* ver = (RegistryValue*)sw->values.At(0);
    EXPECT_STREQ(ver->name.CStr(), "Ver");
    EXPECT_EQ(ver->result, 0x3u);  // written and recorded: it reaches the log
    ASSERT_EQ(sw->subkeys.Count, 1);
    RegistryKey* demo = (RegistryKey*)sw->subkeys.At(0);
    ASSERT_EQ(demo->values.Count, 1);
    // The default value has an empty name and is still kept and written, whereas a key without a
    // name is left out.
    EXPECT_EQ(((RegistryValue*)demo->values.At(0))->name.Length, 0u);
    ASSERT_EQ(RegistryTree(0).subkeys.Count, 1);

    // The plug-in's values are written with flags 0x1 (deleted on removal).
    ByteString out;
    // A node's record starts with its value count; the flags and name of Software itself would
    // stand in its parent's record.
    WriteRegistryNode(out, *sw);
    std::string want;
    BE(want, 1);
    want += std::string("Ver\0", 4); BE(want, 0x1);
    BE(want, 1);
    BE(want, 0x3); want += std::string("Demo\0", 5);
    BE(want, 1);
    want += std::string("\0", 1); BE(want, 0x1);
    BE(want, 0);
    EXPECT_EQ(S(out), want);
}

TEST_F(LogText, StoredFlagsReadBack) {
    // One value and three subkeys, built by hand in the stored form. The nameless third key has to
    // be read to its end, or the position would be wrong for whatever follows.
    std::string part;
    BE(part, 1); part += std::string("v\0", 2); BE(part, 0x1);
    BE(part, 3);
    BE(part, 0x3); part += std::string("Two\0", 4); BE(part, 0); BE(part, 0);
    BE(part, 0x0); part += std::string("One\0", 4); BE(part, 0); BE(part, 0);
    BE(part, 0x5); part += std::string("\0", 1); BE(part, 0); BE(part, 0);  // no name: read over
    ByteString bytes = ByteString::FromBytes(part.data(), (uint32_t)part.size());
    RegistryKey node;
    uint32_t pos = 0;
    ASSERT_TRUE(ReadLoggedRegistryTree(&node, bytes, &pos));
    EXPECT_EQ(pos, bytes.Length);
    // Stored flags turn into marks and codes that give the same flags when written again: value
    // 0x1 becomes result 0x3 with code 0, subkey 0x3 becomes code 2, and subkey 0x0 becomes result
    // 0x2 with code 1.
    ASSERT_EQ(node.values.Count, 1);
    EXPECT_EQ(((RegistryValue*)node.values.At(0))->result, 0x3u);
    EXPECT_EQ(((RegistryValue*)node.values.At(0))->removalCode, 0u);
    ASSERT_EQ(node.subkeys.Count, 2);
    RegistryKey* two = (RegistryKey*)node.subkeys.At(0);
    RegistryKey* one = (RegistryKey*)node.subkeys.At(1);
    EXPECT_EQ(two->removalCode, 2u);
    EXPECT_EQ(two->result, 0x3u);
    EXPECT_EQ(one->removalCode, 1u);
    EXPECT_EQ(one->result, 0x2u);
    // Every truncation of the record is refused.
    for (uint32_t n = 0; n < bytes.Length; n++) {
        ByteString cut = ByteString::FromBytes(bytes.Data, n);
        uint32_t p = 0;
        // No node is passed, so only the return value counts here. Even n = 0 fails, as the value
        // count itself is missing.
        EXPECT_FALSE(ReadLoggedRegistryTree(nullptr, cut, &p)) << n;
    }
    ReleaseRegistryChildren(node);
}

// A value written by the package (code 0) and one whose code is 2 survive a
// write and a read-back through the trees with the same stored flags.
TEST_F(LogText, RegistryPartRoundTripsThroughTheTrees) {
    g_Setup.Uninstall.registryRecorded = 1;
    RegistryKey* k = AddKey(RegistryTree(1), "Software", 0x3, 4);
    AddValue(*k, "x", 0x3, 0);
    ByteString first;
    WriteRegistryTrees(first);
    uint32_t pos = 0;
    // Writing emptied the trees, so the four records are read into empty ones. One position runs
    // through all four, which therefore have to be read in tree order.
    for (int i = 0; i < 4; i++) ASSERT_TRUE(ReadLoggedRegistryTree(&RegistryTree(i), first, &pos));
    ByteString second;
    WriteRegistryTrees(second);
    EXPECT_EQ(S(second), S(first));
}

TEST_F(LogText, RootAndUninstallerPathAreExpandedAndKept) {
    // The fixture does not reset InstallDir, so the test keeps the old value and puts it back at
    // the end.
    ByteString oldDir(g_Setup.InstallDir);
    // The directory ends in a backslash and the templates continue with one; the expanded paths
    // must contain just one.
    g_Setup.InstallDir = "C:\\Apps\\Demo\\";
    g_Setup.Toc.UninstallRoot = "<InstallDir>\\Data";
    g_Setup.UninstallerName = "<InstallDir>\\uninstall.exe";
    std::string text = Compose();
    // 5 + 4 + 18 + 2 = 29 bytes, with the root already expanded.
    EXPECT_EQ(text.substr(0, 29), std::string("Demo\0" "103\0" "C:\\Apps\\Demo\\Data\0\r\n", 29));
    EXPECT_STREQ(g_Setup.Toc.UninstallRoot.CStr(), "C:\\Apps\\Demo\\Data");  // kept expanded
    char u[260];
    UninstallerPath(u);
    EXPECT_STREQ(u, "C:\\Apps\\Demo\\uninstall.exe");
    EXPECT_STREQ(g_Setup.UninstallerName.CStr(), "C:\\Apps\\Demo\\uninstall.exe");
    // A path longer than the buffer is cut to 259 bytes.
    g_Setup.UninstallerName = std::string(300, 'x').c_str();
    UninstallerPath(u);
    EXPECT_EQ(std::string(u), std::string(259, 'x'));
    g_Setup.InstallDir = oldDir;
}
