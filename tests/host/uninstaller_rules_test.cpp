// The uninstaller's decisions: switches, backup lines and the restore rule,
// shared entries and counts, registry flag actions, path sets, texts.
#include <gtest/gtest.h>

#include <cstring>

#include "uninstaller/uninstall_rules.h"
#include "uninstaller/uninstall_texts.h"

namespace {

TEST(UninstallerSwitches, FoundAnywhereInAnyCase) {
    // The flags expected from one command line, each independent of the others: the last row has
    // cleanup and noRemove together.
    struct Case {
        const char* line;
        bool silent, noRemove, cleanup;
    } cases[] = {
        {"\"C:\\P\\Uninstall.exe\" ", false, false, false},
        {"\"C:\\P\\Uninstall.exe\" /SILENT /NOREMOVE", true, true, false},
        {"u.exe /silent", true, false, false},
        {"u.exe /NoRemove", false, true, false},
        {"u.exe /CLEANUP:12 \"C:\\P\\U.exe\" \"C:\\P\"", false, false, true},
        {"u.exe /CLEANUP:12 \"C:\\P\\U.exe\" \"C:\\P\" /NOREMOVE", false, true, true},
    };
    for (const Case& c : cases) {
        // A new object for each line, so a flag set by one row cannot make a later row pass.
        UninstallSwitches sw;
        // The result is 1 even for the row without switches, so it means that the line is well
        // formed and not that a switch was found.
        EXPECT_EQ(ParseUninstallSwitches(c.line, sw), 1) << c.line;
        EXPECT_EQ(sw.silent, c.silent) << c.line;
        EXPECT_EQ(sw.noRemove, c.noRemove) << c.line;
        EXPECT_EQ(sw.cleanup, c.cleanup) << c.line;
    }
    UninstallSwitches sw;
    // The number is the process to wait for, then come the program and its folder, both quoted
    // because of the spaces. The stored paths have no quotes.
    ParseUninstallSwitches("x /CLEANUP:4711 \"C:\\A B\\U.exe\" \"C:\\A B\"", sw);
    EXPECT_EQ(sw.waitProcessId, 4711u);
    EXPECT_TRUE(sw.cleanupPath.Equals("C:\\A B\\U.exe", true));
    EXPECT_TRUE(sw.cleanupFolder.Equals("C:\\A B", true));
}

TEST(UninstallerSwitches, MalformedCleanupCountsAsAbsent) {
    // In order: no number, no paths, an unquoted path, an unclosed quote, an empty first path, no
    // second path, a number above 4294967295, and letters for the number.
    const char* bad[] = {
        "x /CLEANUP:",            "x /CLEANUP:12",          "x /CLEANUP:12 C:\\U.exe",
        "x /CLEANUP:12 \"C:\\U.exe", "x /CLEANUP:12 \"\" \"C:\\\"", "x /CLEANUP:12 \"C:\\U.exe\"",
        "x /CLEANUP:12345678901 \"a\" \"b\"", "x /CLEANUP:ab \"a\" \"b\"",
    };
    for (const char* line : bad) {
        UninstallSwitches sw;
        EXPECT_EQ(ParseUninstallSwitches(line, sw), -1) << line;
        // Even a refused line leaves cleanup false, so the flag alone never reports half-read
        // arguments.
        EXPECT_FALSE(sw.cleanup) << line;
    }
}

// A line has exactly six fields split by tabs: backup path, target path, two version halves, two
// time halves. The numbers are decimal and may be signed, standing for the same 32 bits: -1 reads
// as 0xFFFFFFFF and -5 as 0xFFFFFFFB.
TEST(UninstallerBackups, LineFieldsAndSignedNumbers) {
    BackupLine b;
    ASSERT_EQ(ParseBackupLine("C:\\P\\Backup\\a.dll\tC:\\W\\a.dll\t65538\t-1\t30000000\t-5", b), 1);
    EXPECT_TRUE(b.backupPath.Equals("C:\\P\\Backup\\a.dll", true));
    EXPECT_TRUE(b.targetPath.Equals("C:\\W\\a.dll", true));
    EXPECT_EQ(b.versionMS, 65538u);
    EXPECT_EQ(b.versionLS, 0xFFFFFFFFu);
    EXPECT_EQ(b.timeHigh, 30000000u);
    EXPECT_EQ(b.timeLow, 0xFFFFFFFBu);
    // In order: an empty line, five fields, seven fields, an empty backup path, an empty target
    // path, a letter as a number, an empty number, and a minus sign without digits.
    const char* bad[] = {"", "a\tb\t1\t2\t3", "a\tb\t1\t2\t3\t4\t5", "\tb\t1\t2\t3\t4", "a\t\t1\t2\t3\t4",
                         "a\tb\t1\t2\tx\t4", "a\tb\t1\t2\t\t4", "a\tb\t1\t2\t3\t-"};
    for (const char* line : bad) EXPECT_EQ(ParseBackupLine(line, b), -1) << line;
}

// A backup goes back when the target is gone, or when it is still the file that was installed:
// both version halves equal and the write time within the tolerance. Anything else counts as
// changed since and is kept.
TEST(UninstallerBackups, RestoreRule) {
    BackupLine line;
    line.versionMS = 0x00030000;
    line.versionLS = 1;
    line.timeHigh = 0x01D00000;
    line.timeLow = 0x10000000;
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. The
    // halves join to 0x01D0000010000000.
    uint64_t t = ((uint64_t)line.timeHigh << 32) | line.timeLow;
    struct Case {
        bool exists;
        uint32_t ms, ls;
        uint64_t time;
        // The tolerance is inclusive and works both ways: a difference of exactly kTimeTolerance
        // still restores, one unit more does not.
        bool restore;
    } cases[] = {
        {false, 0, 0, 0, true},                              // target gone: restore
        {true, 0x00030000, 1, t, true},                      // as installed
        {true, 0x00030000, 1, t + kTimeTolerance, true},     // FAT's two seconds
        {true, 0x00030000, 1, t - kTimeTolerance, true},
        {true, 0x00030000, 1, t + kTimeTolerance + 1, false},// rewritten since
        {true, 0x00030000, 2, t, false},                     // a newer version replaced it
        {true, 0x00040000, 1, t, false},
        {true, 0, 0, t, false},                              // the version resource is gone
    };
    for (const Case& c : cases) {
        TargetState now;
        now.exists = c.exists;
        now.versionMS = c.ms;
        now.versionLS = c.ls;
        now.lastWriteTime = c.time;
        EXPECT_EQ(ShouldRestoreBackup(line, now), c.restore) << c.ms << "." << c.ls << " " << c.time;
    }
}

// The result says whether the entry carries the ctrl suffix, in any case. The path comes back
// either way, cut before the bar.
TEST(UninstallerShared, EntriesAndCounts) {
    ByteString path;
    EXPECT_FALSE(ParseSharedEntry("C:\\W\\a.dll", path));
    EXPECT_TRUE(path.Equals("C:\\W\\a.dll", true));
    EXPECT_TRUE(ParseSharedEntry("C:\\W\\b.ocx|ctrl", path));
    EXPECT_TRUE(path.Equals("C:\\W\\b.ocx", true));
    EXPECT_TRUE(ParseSharedEntry("C:\\W\\b.ocx|CTRL", path));
    EXPECT_FALSE(ParseSharedEntry("C:\\W\\c.dll|other", path));  // an unknown suffix: not registered
    EXPECT_TRUE(path.Equals("C:\\W\\c.dll", true));
    EXPECT_EQ(LowerSharedCount(3), 2u);
    EXPECT_EQ(LowerSharedCount(1), 0u);
    // The count stops at zero. An unsigned 0 - 1 would wrap to 4294967295 and the file would seem
    // to be in use.
    EXPECT_EQ(LowerSharedCount(0), 0u);  // a missing value: the file goes
}

TEST(UninstallerRegistry, FlagActions) {
    // Flags as the log writer stores them for each removal code (see the log
    // format), with and without the "created" bit of the result.
    struct Case {
        uint32_t flags;
        KeyAction action;
    } cases[] = {
        {0x0, kKeyKeep},             // code 1, or code 0 on a key that existed
        {0x1, kKeyRemoveWhenEmpty},  // code 0 on a created key
        {0x3, kKeyRemoveWhenEmpty},  // code 2
        {0x9, kKeyRemoveWhenEmpty},  // code 3
        {0x5, kKeyRemoveTree},       // code 4
        {0xD, kKeyRemoveTree},
        {0x4, kKeyKeep},             // bit 0x4 without 0x1 removes nothing
    };
    // Bit 0x1 is needed for any removal, and 0x4 then widens it to the whole tree: 0x5 and 0xD
    // remove the tree. Bits 0x2 and 0x8 do not change the action, so 0x3 and 0x9 act like 0x1.
    for (const Case& c : cases) EXPECT_EQ(KeyActionFor(c.flags), c.action) << c.flags;
    // For a value bit 0x1 alone decides; 0x2 without it removes nothing.
    EXPECT_TRUE(ValueIsRemoved(0x1));
    EXPECT_TRUE(ValueIsRemoved(0x3));
    EXPECT_FALSE(ValueIsRemoved(0x0));
    EXPECT_FALSE(ValueIsRemoved(0x2));
}

TEST(UninstallerPaths, SetsAndFolders) {
    // The set matches whole paths without regard to case. A trailing backslash makes a different
    // path, and a parent folder of an entry is not itself contained.
    PathSet s;
    EXPECT_FALSE(s.Contains("C:\\a"));
    s.Add("C:\\Program Files\\P\\a.dll");
    s.Add("C:\\b");
    EXPECT_TRUE(s.Contains("c:\\program files\\p\\A.DLL"));
    EXPECT_TRUE(s.Contains("C:\\B"));
    EXPECT_FALSE(s.Contains("C:\\b\\"));
    EXPECT_FALSE(s.Contains("C:\\"));

    // The folder comes without its last backslash, and a bare file name has an empty folder.
    EXPECT_TRUE(FolderOfPath("C:\\P\\U.exe").Equals("C:\\P", true));
    EXPECT_EQ(FolderOfPath("U.exe").Length, 0u);

    EXPECT_TRUE(PathIsUnder("C:\\P\\U.exe", "C:\\P"));
    EXPECT_TRUE(PathIsUnder("c:\\p\\sub\\U.exe", "C:\\P"));
    EXPECT_TRUE(PathIsUnder("C:\\P\\U.exe", "C:\\"));
    EXPECT_FALSE(PathIsUnder("C:\\PX\\U.exe", "C:\\P"));
    EXPECT_FALSE(PathIsUnder("C:\\P", "C:\\P"));
    EXPECT_FALSE(PathIsUnder("C:\\P\\", "C:\\P"));
    EXPECT_FALSE(PathIsUnder("C:\\P\\U.exe", ""));
}

TEST(UninstallerTexts, PageBlockTextsElseBuiltIn) {
    UninstallerPageParts parts;
    // Each %s takes the product name, so a text may use it more than once.
    parts.texts[kTextConfirm].Assign("Wirklich %s entfernen? (%s)");
    parts.texts[kTextYes].Assign("Ja");
    EXPECT_TRUE(UninstallTextFor(&parts, kTextConfirm, "P").Equals("Wirklich P entfernen? (P)", true));
    EXPECT_TRUE(UninstallTextFor(&parts, kTextYes, "P").Equals("Ja", true));
    // Empty in the block: the built-in text.
    EXPECT_TRUE(UninstallTextFor(&parts, kTextTitle, "P").Equals("P Uninstall", true));
    EXPECT_TRUE(UninstallTextFor(nullptr, kTextDone, "P").Equals("P was removed from your computer.", true));
    // A NUL inside a package text ends it.
    parts.texts[kTextDone].AssignBytes("ok\0rest", 7);
    EXPECT_TRUE(UninstallTextFor(&parts, kTextDone, "P").Equals("ok", true));
    // No product (no log): a title without a gap.
    EXPECT_TRUE(UninstallTextFor(nullptr, kTextTitle, "").Equals(kUntitled, true));
    // Valid indexes run from 0 to 12. Outside them the result is an empty string and not null, so
    // a caller can use it without a check.
    for (int32_t i = 0; i < 13; i++) EXPECT_GT(std::strlen(BuiltInUninstallText(i)), 0u) << i;
    EXPECT_STREQ(BuiltInUninstallText(13), "");
    EXPECT_STREQ(BuiltInUninstallText(-1), "");
}

}  // namespace
