// MergeUninstallLog on uninstaller files written the way FinishUninstallLog
// writes them, and the log reader on those files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/uninstall_log.h"
#include "uninstall/log_merge.h"
#include "uninstall/log_reader.h"
#include "uninstall/log_services.h"
#include "uninstall/uninstaller_page.h"
#include "ulog_fixture.h"

// Tests merging a new run's entries into the log at the end of an existing uninstaller, and the
// reader that opens such files. A test file is a dummy program, a log body sealed twice and a
// little-endian word with the program's size, which tells the reader where the log starts. Tests
// write such a file, record further entries in global state, call MergeUninstallLog and read the
// file back. A merge that succeeds empties the recorded lists; one that is refused must leave both
// the file and the lists as they were. The last test skips the seals and hands altered bodies
// straight to the parser and the merge.
static std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

static void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

// The size word is little-endian, unlike the big-endian numbers of the registry part that BE
// builds.
static std::string LE(uint32_t v) {
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

// Sealing a hand-made body twice gives it the same form as BuildLogText, so the reader gets past
// both seals and judges the body itself.
static std::string Sealed(std::string body) {
    ByteString b = ByteString::FromBytes(body.data(), (uint32_t)body.size());
    b.Seal();
    b.Seal();
    return S(b);
}

static std::vector<std::string> Entries(const StringList& l) {
    std::vector<std::string> v;
    for (int32_t i = 0; const char* e = l.Entry(i); i++) v.push_back(e);
    return v;
}

// Each test works on its own file, named by UninstallerName in the global settings, and has the
// dummy program in exe to compare with.
class Merge : public ::testing::Test {
  protected:
    std::string path;
    std::string exe;
    void SetUp() override {
        ResetUninstallLog();
        // One file per test: ctest runs the tests of this suite in parallel.
        path = testing::TempDir() + "ulog_merge_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".exe";
        // This has to follow the reset, which clears UninstallerName.
        g_Setup.UninstallerName = path.c_str();
        // The program is 2 + 300 + 14 = 316 bytes, so its size word is 3C 01 00 00.
        exe = std::string("MZ") + std::string(300, '\x90') + std::string("end of program", 14);
    }
    void TearDown() override {
        ResetUninstallLog();
        std::remove(path.c_str());
    }
    // The uninstaller as FinishUninstallLog leaves it: exe, sealed log, S.
    void WriteNewUninstaller() {
        // BuildLogText consumes what was recorded, so entries added after this call count as new
        // ones for the merge.
        ByteString log;
        BuildLogText(log);
        WriteAll(path, exe + S(log) + LE((uint32_t)exe.size()));
    }
    void WriteWithBody(const std::string& body) { WriteAll(path, exe + Sealed(body) + LE((uint32_t)exe.size())); }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with d as
    // it is.
    void Read(UninstallLogData& d) { ASSERT_EQ(ReadUninstallLog(path.c_str(), d), kLogRead); }
};

TEST_F(Merge, ReaderReadsWhatTheWriterMade) {
    UninstallLog& u = g_Setup.Uninstall;
    AddLogEntry(u.fileList, "C:\\Demo\\a.exe");
    AddLogEntry(u.fileList, "C:\\Demo\\b.dll");
    AddLogEntry(u.directoryList, "C:\\Demo");
    AddLogEntry(u.sharedList, "C:\\Win\\s.ocx|ctrl");
    AddBackupLine("C:\\Demo\\Backup\\b.dll\tC:\\Demo\\b.dll\t1\t2\t3\t4");
    u.registryRecorded = 1;
    // Code 4 on the key is stored as flags 0x5, and the written value with code 0 as 0x1; both are
    // expected below.
    AddValue(*AddKey(RegistryTree(2), "Software", 0x3, 4), "v", 0x3, 0);
    WriteNewUninstaller();

    UninstallLogData d;
    Read(d);
    EXPECT_EQ(d.executableSize, exe.size());
    EXPECT_STREQ(d.productName.CStr(), "Demo");
    EXPECT_STREQ(d.version.CStr(), "103");
    EXPECT_STREQ(d.uninstallRoot.CStr(), "C:\\Program Files\\Demo");
    // No page block was written in front of the text, so the reader reports an empty one.
    EXPECT_EQ(d.pageBlock.Length, 0u);
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]), (std::vector<std::string>{"C:\\Demo\\b.dll", "C:\\Demo\\a.exe"}));
    EXPECT_EQ(Entries(d.sections[kLoggedDirectories]), (std::vector<std::string>{"C:\\Demo"}));
    EXPECT_EQ(Entries(d.sections[kLoggedShared]), (std::vector<std::string>{"C:\\Win\\s.ocx|ctrl"}));
    EXPECT_EQ(Entries(d.sections[kLoggedBackups]),
              (std::vector<std::string>{"C:\\Demo\\Backup\\b.dll\tC:\\Demo\\b.dll\t1\t2\t3\t4"}));
    ASSERT_EQ(d.roots[2].subkeys.Count, 1);
    LoggedKey* sw = (LoggedKey*)d.roots[2].subkeys.At(0);
    EXPECT_STREQ(sw->name.CStr(), "Software");
    EXPECT_EQ(sw->flags, 0x5u);
    ASSERT_EQ(sw->values.Count, 1);
    EXPECT_EQ(((LoggedValue*)sw->values.At(0))->flags, 0x1u);
    EXPECT_EQ(ReadAll(path).substr(0, exe.size()), exe);
}

TEST_F(Merge, NewEntriesGoOnTopAndTheSizeWordStays) {
    UninstallLog& u = g_Setup.Uninstall;
    AddLogEntry(u.fileList, "a");
    AddLogEntry(u.fileList, "b");
    AddLogEntry(u.directoryList, "D1");
    AddBackupLine("k1");
    WriteNewUninstaller();
    // Each round merges into the result of the one before, so a wrong size word or seal would
    // already stop the next round.
    const char* rounds[3][2] = {{"c", "d"}, {"e", "f"}, {"g", "h"}};
    for (auto& r : rounds) {
        AddLogEntry(u.fileList, r[0]);
        AddLogEntry(u.fileList, r[1]);
        AddBackupLine("k2");
        AddBackupLine("k3");
        EXPECT_TRUE(MergeUninstallLog());
        EXPECT_TRUE(u.fileList.IsEmpty());
        EXPECT_EQ(u.backupLines.Length, 0u);
        std::string bytes = ReadAll(path);
        // The log grows with each merge, but the word still gives the size of the program alone,
        // whose bytes must not change.
        EXPECT_EQ(bytes.substr(bytes.size() - 4), LE((uint32_t)exe.size()));
        EXPECT_EQ(bytes.substr(0, exe.size()), exe);
    }
    AddLogEntry(u.directoryList, "D2");
    AddLogEntry(u.sharedList, "s");
    MergeUninstallLog();
    UninstallLogData d;
    Read(d);
    EXPECT_EQ(d.executableSize, exe.size());
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]), (std::vector<std::string>{"h", "g", "f", "e", "d", "c", "b", "a"}));
    EXPECT_EQ(Entries(d.sections[kLoggedDirectories]), (std::vector<std::string>{"D2", "D1"}));
    EXPECT_EQ(Entries(d.sections[kLoggedShared]), (std::vector<std::string>{"s"}));
    // The merge puts each new backup line on top by itself, so k2 and k3 end up as k3, k2 above
    // the older lines. A freshly composed log would keep them in the order added.
    EXPECT_EQ(Entries(d.sections[kLoggedBackups]),
              (std::vector<std::string>{"k3", "k2", "k3", "k2", "k3", "k2", "k1"}));
}

TEST_F(Merge, RegistryEntriesAreMergedIntoTheStoredPart) {
    UninstallLog& u = g_Setup.Uninstall;
    u.registryRecorded = 1;
    // Software has result 0x2 with code 0 and is only passed through; Demo carries code 4, the
    // strongest one.
    AddKey(*AddKey(RegistryTree(2), "Software", 0x2, 0), "Demo", 0x3, 4);
    WriteNewUninstaller();
    // Later: a plug-in hook adds a value under the same key and a new key.
    AddUninstallRegistryValue(0x80000002u, "software\\DEMO", "Extra");
    AddUninstallRegistryKey(0x80000001u, "Software\\Demo");
    MergeUninstallLog();
    MergeUninstallLog();  // nothing new: the registry part stays as it is
    UninstallLogData d;
    Read(d);
    ASSERT_EQ(d.roots[2].subkeys.Count, 1);
    LoggedKey* sw = (LoggedKey*)d.roots[2].subkeys.At(0);
    // The differently written "software\DEMO" must not have produced a second key beside Demo.
    ASSERT_EQ(sw->subkeys.Count, 1);
    LoggedKey* demo = (LoggedKey*)sw->subkeys.At(0);
    EXPECT_STREQ(demo->name.CStr(), "Demo");
    EXPECT_EQ(demo->flags, 0x5u);  // code 4 is stronger than the plug-in's 2
    ASSERT_EQ(demo->values.Count, 1);
    EXPECT_STREQ(((LoggedValue*)demo->values.At(0))->name.CStr(), "Extra");
    EXPECT_EQ(((LoggedValue*)demo->values.At(0))->flags, 0x1u);
    // Tree 1 was empty in the stored part, so the merge has to create the whole path there.
    ASSERT_EQ(d.roots[1].subkeys.Count, 1);
    EXPECT_EQ(((LoggedKey*)d.roots[1].subkeys.At(0))->subkeys.Count, 1);
}

static std::string OldLog(const char* version, const char* root) {
    // The header is name, NUL, version, NUL, root, NUL, CRLF. The lengths are given because a NUL
    // would otherwise end the literal.
    std::string t = std::string("Old\0", 4) + version + std::string("\0", 1) + root + std::string("\0\r\n", 3);
    return t + "Shared:\r\nold.dll\r\nBackups:\r\nFiles:\r\nold.txt\r\nDirectories:\r\nRegistry:\r\n";
}

TEST_F(Merge, SharedSuffixesAndRootByVersion) {
    struct Case {
        const char* version;
        const char* shared;
        const char* root;  // after the merge
    } cases[] = {{"101", "x.ocx", "OLDROOT"},
                 {"102", "x.ocx", "C:\\Program Files\\Demo"},
                 {"103", "x.ocx|ctrl", "C:\\Program Files\\Demo"}};
    // The stored version decides what the merge may write. 101 keeps its old root and 102 already
    // takes the new one, but both get shared entries without the part from '|' on; 103 takes the
    // new root and the full entry. The version itself is not raised.
    for (const Case& c : cases) {
        WriteWithBody(OldLog(c.version, "OLDROOT"));
        AddLogEntry(g_Setup.Uninstall.sharedList, "x.ocx|ctrl");
        AddLogEntry(g_Setup.Uninstall.fileList, "new.txt");
        MergeUninstallLog();
        UninstallLogData d;
        Read(d);
        EXPECT_STREQ(d.version.CStr(), c.version);
        EXPECT_EQ(Entries(d.sections[kLoggedShared]), (std::vector<std::string>{c.shared, "old.dll"})) << c.version;
        EXPECT_EQ(Entries(d.sections[kLoggedFiles]), (std::vector<std::string>{"new.txt", "old.txt"}));
        EXPECT_STREQ(d.uninstallRoot.CStr(), c.root) << c.version;
        // The old log ends right after "Registry:" and no registry entries were recorded, so the
        // part stays empty.
        EXPECT_EQ(d.registryPart.Length, 0u);
    }
    // A rollback merge keeps the stored root.
    WriteWithBody(OldLog("103", "OLDROOT"));
    // With this flag set the merge must not put the product's root, nor an empty one, in place of
    // the stored root.
    g_Setup.Uninstall.omitUninstallRoot = 1;
    AddLogEntry(g_Setup.Uninstall.fileList, "n");
    MergeUninstallLog();
    UninstallLogData d;
    Read(d);
    EXPECT_STREQ(d.uninstallRoot.CStr(), "OLDROOT");
}

TEST_F(Merge, PageBlockKeptByteForByte) {
    UninstallerPageParts parts;
    parts.languageId = 0x409;
    // The text has a NUL in the middle, so it survives only if the block is read by stored
    // lengths.
    for (uint32_t i = 0; i < ulog::kPageTextCount; i++) parts.texts[i] = ByteString::FromBytes("t\0x", 3);
    // The template contains a backslash followed by 1 and a line that looks like a section header.
    // A search for "Files:" that started inside the block would find the wrong place.
    parts.pageTemplate = ByteString::FromBytes("\0\1\2\\1Files:\r\n", 13);
    // The first image under an id wins: a repeated id returns 0 and leaves "img7" in place. An
    // empty image is accepted, so two images remain.
    EXPECT_EQ(parts.AddImage(7, "img7"), 1);
    EXPECT_EQ(parts.AddImage(7, "again"), 0);
    EXPECT_EQ(parts.AddImage(9, ""), 1);
    ByteString block;
    AppendUninstallerPageBlock(block, parts);
    // The page block stands in front of the log text, inside the same two seals.
    WriteWithBody(S(block) + OldLog("103", "R"));
    AddLogEntry(g_Setup.Uninstall.fileList, "n");
    MergeUninstallLog();
    UninstallLogData d;
    Read(d);
    EXPECT_EQ(S(d.pageBlock), S(block));
    EXPECT_EQ(d.page.languageId, 0x409u);
    EXPECT_EQ(S(d.page.texts[12]), std::string("t\0x", 3));
    EXPECT_EQ(S(d.page.pageTemplate), S(parts.pageTemplate));
    ASSERT_EQ(d.page.images.Count, 2);
    EXPECT_EQ(S(((PageImage*)d.page.images.At(0))->data), "img7");
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]), (std::vector<std::string>{"n", "old.txt"}));
}

TEST_F(Merge, DamagedOrMisorderedLogsStayUnchanged) {
    std::string good = exe + Sealed(OldLog("103", "R")) + LE((uint32_t)exe.size());
    std::string misordered = std::string("Old\0" "103\0R\0\r\n", 10) +
                             "Shared:\r\nFiles:\r\nBackups:\r\nDirectories:\r\nRegistry:\r\n";
    std::string noDirectories = std::string("Old\0" "103\0R\0\r\n", 10) + "Shared:\r\nBackups:\r\nFiles:\r\nRegistry:\r\n";
    // The registry part announces five values and then ends.
    std::string badRegistry = OldLog("103", "R") + std::string("\0\0\0\5", 4);
    std::vector<std::string> files;
    for (size_t i = exe.size(); i < good.size() - 4; i += 7) {  // any changed byte of the block
        std::string bad = good;
        // Flipping one bit is certain to change the byte, whatever it was.
        bad[i] ^= 0x20;
        files.push_back(bad);
    }
    files.push_back(exe + Sealed(misordered) + LE((uint32_t)exe.size()));
    files.push_back(exe + Sealed(noDirectories) + LE((uint32_t)exe.size()));
    files.push_back(exe + Sealed(badRegistry) + LE((uint32_t)exe.size()));
    files.push_back(exe + Sealed("x") + LE((uint32_t)exe.size()));     // body of 1 byte
    files.push_back(good.substr(0, good.size() - 4) + LE(0xFFFFFF00u));  // S past the end
    files.push_back("abc");
    for (size_t i = 0; i < files.size(); i++) {
        WriteAll(path, files[i]);
        AddLogEntry(g_Setup.Uninstall.fileList, "n");
        AddUninstallRegistryKey(0x80000002u, "Software\\N");
        // The call returns true even when it leaves the log alone, so only the file and the lists
        // show what happened.
        EXPECT_TRUE(MergeUninstallLog());
        EXPECT_EQ(ReadAll(path), files[i]) << i;
        EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), (std::vector<std::string>{"n"})) << i;
        // The reset clears the leftover entries, but also the uninstaller's name, which has to be
        // set again for the next file.
        ResetUninstallLog();
        g_Setup.UninstallerName = path.c_str();
    }
    // A missing uninstaller: nothing happens, the entries stay.
    std::remove(path.c_str());
    AddLogEntry(g_Setup.Uninstall.fileList, "n");
    EXPECT_TRUE(MergeUninstallLog());
    EXPECT_FALSE(g_Setup.Uninstall.fileList.IsEmpty());
}

TEST_F(Merge, ReaderRefusesDamage) {
    struct Case {
        std::string file;
        int32_t result;
    } cases[] = {
        {"ab", kLogNoSizeWord},
        {exe + LE(400), kLogNoSizeWord},
        {exe + Sealed(OldLog("103", "R")).substr(1) + LE((uint32_t)exe.size()), kLogOuterSeal},
        {exe + Sealed("") + LE((uint32_t)exe.size()), kLogTooShort},
        {exe + Sealed("\\1xxxx") + LE((uint32_t)exe.size()), kLogDamagedPage},
        {exe + Sealed(std::string("P\0" "103\0\r\nShared:\r\n", 16)) + LE((uint32_t)exe.size()), kLogDamagedText},
        {exe + Sealed(OldLog("103", "R") + "zz") + LE((uint32_t)exe.size()), kLogDamagedRegistry},
    };
    // The reader works from the outside in: size word, outer seal, inner seal, length, page block,
    // text, registry part. A case reaches its code only if the earlier checks hold; LE(400), for
    // example, points past the end of a file of 320 bytes and already fails at the size word.
    for (const Case& c : cases) {
        WriteAll(path, c.file);
        UninstallLogData d;
        EXPECT_EQ(ReadUninstallLog(path.c_str(), d), c.result) << c.file.size();
    }
    // The inner seal: seal once with a damaged payload inside.
    ByteString inner = ByteString::FromBytes("abcdefghijkl", 12);
    inner.Seal();
    // The byte is changed between the two seals, so the outer one covers the changed content and
    // holds, and only the inner one fails.
    inner.Data[0] ^= 1;
    inner.Seal();
    WriteAll(path, exe + S(inner) + LE((uint32_t)exe.size()));
    UninstallLogData d;
    EXPECT_EQ(ReadUninstallLog(path.c_str(), d), kLogInnerSeal);
}

// A repeated installation of a large product: every file of the new run is
// merged into a log that already lists as many.
TEST_F(Merge, LargeMergeKeepsOrder) {
    const int n = 20000;
    UninstallLog& u = g_Setup.Uninstall;
    for (int i = 0; i < n; i++) AddLogEntry(u.fileList, ("C:\\Program Files\\Demo\\old\\file" + std::to_string(i)).c_str());
    WriteNewUninstaller();
    // The sealed log already took the old files, so these are the only ones left for the merge.
    for (int i = 0; i < n; i++) AddLogEntry(u.fileList, ("C:\\Program Files\\Demo\\new\\file" + std::to_string(i)).c_str());
    for (int i = 0; i < 200; i++) AddBackupLine(("b" + std::to_string(i)).c_str());
    MergeUninstallLog();
    UninstallLogData d;
    Read(d);
    StringList& files = d.sections[kLoggedFiles];
    ASSERT_EQ(files.EntryCount(), 2 * n);
    // Newest first holds across both runs: file 19999 of the new run opens the list and file 0 of
    // the old run closes it.
    EXPECT_STREQ(files.First(), ("C:\\Program Files\\Demo\\new\\file" + std::to_string(n - 1)).c_str());
    EXPECT_STREQ(files.Last(), "C:\\Program Files\\Demo\\old\\file0");
    // The 200 lines each went on top, which leaves the last one, b199, in first place.
    EXPECT_STREQ(d.sections[kLoggedBackups].First(), "b199");
}

// Damaged bodies (every truncation, and bytes changed at random) are read
// and merged without reading past their end: the results are codes, never
// crashes. Run under ZELVAN_SANITIZE to have every stray read reported.
TEST_F(Merge, DamagedBodiesAreRefusedSafely) {
    UninstallerPageParts parts;
    parts.pageTemplate = "TEMPLATE";
    parts.AddImage(3, "IMG");
    ByteString body;
    AppendUninstallerPageBlock(body, parts);
    g_Setup.Uninstall.registryRecorded = 1;
    AddValue(*AddKey(*AddKey(RegistryTree(2), "Software", 0x3, 0), "Demo", 0x3, 4), "v", 0x3, 0);
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\f");
    ByteString text;
    // The body stays unsealed, because a seal would stop the altered bytes before they reached the
    // parser.
    ComposeLogText(text);
    body.Append(text);
    // The fixed seed repeats the same changes in each run, so a failing round number can be
    // reproduced.
    uint32_t seed = 12345;
    // A linear congruential generator; its lowest bits repeat after short periods, which is why
    // the uses below shift them away.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    for (uint32_t round = 0; round < 3000; round++) {
        ByteString b = body;
        // Rounds below the body's length cut it to that many bytes, starting with none at all.
        // Later rounds keep the length and overwrite three bytes.
        if (round < b.Length) {
            b.Resize(round);  // every truncation
        } else {
            for (int k = 0; k < 3; k++) b.Data[(next() >> 8) % b.Length] = (uint8_t)(next() >> 16);
        }
        UninstallLogData d;
        int32_t r = ParseUninstallLogBody(b, d);
        // A changed byte may fall inside a name and leave a valid body, so kLogRead is allowed
        // too. The seal codes lie outside the range, as no seal is opened here.
        EXPECT_TRUE(r == kLogRead || (r <= kLogTooShort && r >= kLogDamagedRegistry)) << round;
        // The merge needs at least one new entry, or it would have nothing to put into the body.
        AddLogEntry(g_Setup.Uninstall.fileList, "n");
        int32_t m = MergeIntoLogBody(b);
        EXPECT_TRUE(m == 1 || m == kMergeDamaged || m == kMergeSectionOrder) << round;
        // A refused merge leaves "n" in the list and an accepted one may leave other state behind,
        // so each round starts from a reset log.
        ResetUninstallLog();
    }
}
