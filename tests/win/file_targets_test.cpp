// The Windows steps around one target of the file phase, on real files and
// the real registry of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/files/file_rules.h"
#include "engine/files/file_phase_deps.h"
#include "stream/file_stream.h"
#include "engine/files/install_files.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "uninstall/log_services.h"

namespace {

// A fresh folder under the prefix's temporary folder, removed at the end.
struct Scratch {
    // Holds no trailing backslash; Path and Remove add the separator themselves.
    std::string dir;
    explicit Scratch(const char* name) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir = std::string(temp) + "zelvan-" + name;
        // The folder name is fixed for each test, so a run that was stopped may have left files
        // there. Clearing first gives the test an empty folder; two tests using the same name at
        // the same time would delete each other's files.
        Remove(dir);
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    ~Scratch() { Remove(dir); }
    std::string Path(const char* leaf) const { return dir + "\\" + leaf; }
    // Deletes the tree depth first, since RemoveDirectoryA takes only an empty folder. A missing
    // folder is no error: the search finds nothing and the final call fails without effect.
    static void Remove(const std::string& d) {
        WIN32_FIND_DATAA f;
        HANDLE h = FindFirstFileA((d + "\\*").c_str(), &f);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = f.cFileName;
                // Without this skip the recursion would enter the folder itself again and then
                // climb into its parent.
                if (n == "." || n == "..") continue;
                std::string p = d + "\\" + n;
                // DeleteFileA refuses a read-only file, and the tests create some. The directory
                // check that follows uses the attributes from the search, so this reset does not
                // disturb it.
                SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(p);
                else DeleteFileA(p.c_str());
            } while (FindNextFileA(h, &f));
            // The search handle must be closed before the folder is removed, as an open one keeps
            // the folder in use.
            FindClose(h);
        }
        RemoveDirectoryA(d.c_str());
    }
};

// Replaces whatever the file held and writes the text without its terminating zero. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void WriteText(const std::string& path, const char* text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD put;
    WriteFile(h, text, lstrlenA(text), &put, nullptr);
    CloseHandle(h);
}

// Reads at most 256 bytes, enough for the short texts used here. A file that cannot be opened
// gives "<missing>", so it cannot be mistaken for an empty one.
std::string ReadText(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[256];
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf, &got, nullptr);
    CloseHandle(h);
    return std::string(buf, got);
}

// Puts ";" after each entry, the last one included, so two entries a and b give "a;b;" and an
// empty list gives "". One comparison then checks the content, order and number of entries.
std::string Entries(const StringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.EntryCount(); i++) out += std::string(list.Entry(i)) + ";";
    return out;
}

// Joins the two halves of the FILETIME into one number that can be compared directly. The result
// is 0 when the attributes cannot be read.
uint64_t WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return 0;
    return ((uint64_t)d.ftLastWriteTime.dwHighDateTime << 32) | d.ftLastWriteTime.dwLowDateTime;
}
uint64_t CreationTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return 0;
    return ((uint64_t)d.ftCreationTime.dwHighDateTime << 32) | d.ftCreationTime.dwLowDateTime;
}

// What the file system under test can store: Wine's keeps the archive bit
// always set and cannot set creation times on Linux. Checks of those two are
// made where the system keeps them.
struct FileSystemAbilities {
    bool clearsArchive = false;
    bool setsCreationTime = false;
    explicit FileSystemAbilities(const std::string& probe) {
        WriteText(probe, "p");
        // Asks for no attributes at all; if the archive bit is still there when read back, the
        // file system cannot clear it.
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
        clearsArchive = !(GetFileAttributesA(probe.c_str()) & FILE_ATTRIBUTE_ARCHIVE);
        HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // FILETIME stores its low half first, so this is 0x01C0000000000000, the value compared
        // after the file is closed. Only the creation time is passed on; the two null arguments
        // leave the other times alone.
        FILETIME t = {0, 0x01C00000};
        SetFileTime(h, &t, nullptr, nullptr);
        CloseHandle(h);
        setsCreationTime = CreationTimeOf(probe) == 0x01C0000000000000ull;
        DeleteFileA(probe.c_str());
    }
};

}  // namespace

TEST(FileTargets, BackupGoesToInstallDirBackupWithItsLogLine) {
    Scratch s("backup");
    std::string target = s.Path("lib.dll");
    WriteText(target, "old contents");
    SetVariableText("<InstallDir>", s.dir.c_str());  // no trailing backslash: one is added
    // The lines gather in the global g_Setup, and the first check compares the whole buffer, so it
    // has to start empty.
    g_Setup.Uninstall.backupLines.Clear();
    // The test never creates the Backup folder, so the call has to. The numbers are chosen to show
    // how they are logged: the 32-bit values as signed decimals, 0xFFFFFFFF as -1, and the 64-bit
    // value as its high half 0x01D00000 (30408704) followed by its low half 0x80000001
    // (-2147483647).
    ASSERT_TRUE(BackupReplacedFile(target.c_str(), 0x00020001, 0xFFFFFFFFu, 0x01D0000080000001ull));
    std::string backup = s.dir + "\\Backup\\lib.dll";
    EXPECT_EQ(ReadText(backup), "old contents");
    // A reference, so the later checks see the line added by the second backup.
    const ByteString& lines = g_Setup.Uninstall.backupLines;
    EXPECT_EQ(std::string((const char*)lines.Data, lines.Length),
              backup + "\t" + target + "\t131073\t-1\t30408704\t-2147483647");
    // A second backup replaces the first copy and adds a second line.
    WriteText(target, "newer contents");
    ASSERT_TRUE(BackupReplacedFile(target.c_str(), 1, 2, 3));
    EXPECT_EQ(ReadText(backup), "newer contents");
    std::string all((const char*)lines.Data, lines.Length);
    // The line break is expected in front of the second line; the exact comparison above has shown
    // that the first line ends without one. The 64-bit value 3 appears as high half 0 and low half
    // 3.
    EXPECT_NE(all.find("\r\n" + backup + "\t" + target + "\t1\t2\t0\t3"), std::string::npos) << all;
    g_Setup.Uninstall.backupLines.Clear();
}

TEST(FileTargets, SharedCountsNeedTheKeyAndCountUp) {
    HKEY root;
    // Starts without the key, whatever an earlier run left. Deleting it drops all the counts
    // stored in it, so this test belongs in a throw-away prefix.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDllsKey);
    g_Setup.Uninstall.sharedList.Clear();
    EXPECT_EQ(CountSharedFile("C:\\shared\\a.dll", false), 0u);  // no key: nothing, not even created
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ, &root), ERROR_SUCCESS);
    EXPECT_EQ(Entries(g_Setup.Uninstall.sharedList), "");

    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSharedDllsKey, &root), ERROR_SUCCESS);
    DWORD five = 5;
    // A count that is already there must be continued: 5 becomes 6, while a.dll, which has no
    // value yet, starts at 1.
    RegSetValueExA(root, "C:\\shared\\b.dll", 0, REG_DWORD, (const BYTE*)&five, sizeof five);
    EXPECT_EQ(CountSharedFile("C:\\shared\\a.dll", false), 1u);
    // The second argument only marks the list entry with "|ctrl". The count goes to the same
    // registry value, which is why a.dll ends at 2.
    EXPECT_EQ(CountSharedFile("C:\\shared\\a.dll", true), 2u);
    EXPECT_EQ(CountSharedFile("C:\\shared\\b.dll", false), 6u);
    DWORD v = 0, type = 0, size = sizeof v;
    ASSERT_EQ(RegQueryValueExA(root, "C:\\shared\\a.dll", nullptr, &type, (BYTE*)&v, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(v, 2u);
    RegCloseKey(root);
    // Each successful count adds its own entry, so a.dll is listed twice. The call made without
    // the key left none.
    EXPECT_EQ(Entries(g_Setup.Uninstall.sharedList), "C:\\shared\\a.dll;C:\\shared\\a.dll|ctrl;C:\\shared\\b.dll;");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDllsKey);
    g_Setup.Uninstall.sharedList.Clear();
}

TEST(FileTargets, AttributesAndTimes) {
    Scratch s("attributes");
    // The two times differ, so a mix-up of creation and last write time would show.
    const uint64_t created = 0x01C0000000000000ull, written = 0x01C1000000000000ull;
    struct Case {
        uint32_t fileFlags, attributeFlags, startAttributes, wantAttributes;
        bool setCreated, setWritten;
    } cases[] = {
        {0, 0, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_NORMAL, false, false},
        {0, layout::kAttrHidden | layout::kAttrArchive | layout::kAttrReadOnly, FILE_ATTRIBUTE_NORMAL,
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, false, false},
        {layout::kFileSetCreationTime, layout::kAttrArchive, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_ARCHIVE, true, false},
        {layout::kFileSetLastWriteTime | layout::kFileSetCreationTime, layout::kAttrReadOnly, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_READONLY,
         true, true},
        // External with KeepSourceAttributes: the attributes stay as they are.
        {layout::kFileExternal | layout::kFileKeepSourceAttributes | layout::kFileSetLastWriteTime, layout::kAttrReadOnly, FILE_ATTRIBUTE_HIDDEN,
         FILE_ATTRIBUTE_HIDDEN, false, true},
        // External without it: the entry's attributes.
        {layout::kFileExternal, layout::kAttrHidden, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN, false, false},
    };
    FileSystemAbilities can(s.Path("probe"));
    // Where the archive bit cannot be cleared, it is taken out of both sides of the comparison.
    DWORD mask = can.clearsArchive ? ~0u : ~(DWORD)FILE_ATTRIBUTE_ARCHIVE;
    int n = 0;
    // By path after the write, and through the handle still open from it
    // (as the file phase does for a target it has created): the same result.
    for (bool throughHandle : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        SCOPED_TRACE(throughHandle ? "through the handle" : "by path");
        // The number runs on through both passes, so the six cases use f0 to f11 and no file
        // carries attributes or times over from an earlier case.
        std::string p = s.Path(("f" + std::to_string(n++)).c_str());
        WriteText(p, "x");
        SetFileAttributesA(p.c_str(), c.startAttributes);
        // Taken just before the call: a case that does not set a time expects exactly this value
        // afterwards.
        uint64_t before = WriteTimeOf(p), beforeCreated = CreationTimeOf(p);
        FileEntry e;
        e.fileFlags = c.fileFlags;
        e.attributeFlags = c.attributeFlags;
        e.creationTime = created;
        e.lastWriteTime = written;
        if (throughHandle) {
            HANDLE h = CreateFileA(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            ApplyFileAttributesAndClose(h, p.c_str(), e);
            // This open shares reading only, so it would fail while the first handle, which has
            // write access, were still open. Its success proves that the function closed the
            // handle.
            HANDLE again = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(again, INVALID_HANDLE_VALUE) << "the handle was closed";
            if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
        } else {
            ApplyFileAttributes(p.c_str(), e);
        }
        DWORD got = GetFileAttributesA(p.c_str()) & mask, want = c.wantAttributes & mask;
        // Masking can leave nothing. If only the archive bit was wanted and it is masked out, want
        // becomes 0, while the system reports a file without attributes as FILE_ATTRIBUTE_NORMAL.
        // Both sides are brought to that value.
        if (!want) want = FILE_ATTRIBUTE_NORMAL;
        if (got == 0) got = FILE_ATTRIBUTE_NORMAL;
        EXPECT_EQ(got, want);
        EXPECT_EQ(WriteTimeOf(p), c.setWritten ? written : before);
        if (can.setsCreationTime) EXPECT_EQ(CreationTimeOf(p), c.setCreated ? created : beforeCreated);
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(FileTargets, WritePrivilegeProbeLeavesNothingBehind) {
    Scratch s("probe");
    EXPECT_TRUE(ProbeWritePrivilege(s.dir.c_str()));
    EXPECT_TRUE(ProbeWritePrivilege((s.dir + "\\").c_str()));
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((s.dir + "\\*.tmp").c_str(), &f);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "probe file left: " << f.cFileName;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    // Errors other than access denied let the installation go on.
    EXPECT_TRUE(ProbeWritePrivilege(s.Path("no\\such\\folder").c_str()));
}

TEST(FileTargets, LockedTargetWithoutRenameOrOptionIsSkippedSilently) {
    Scratch s("locked");
    std::string target = s.Path("busy.dll");
    WriteText(target, "in use");
    // Share mode 0 keeps every other open out, including the one a rename needs, for as long as
    // this handle lives.
    HANDLE hold = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    // Saved only after the last ASSERT, so no early return can leave the global settings changed
    // for later tests.
    uint8_t silent = g_Setup.Silent;
    uint32_t options = g_Setup.Options, nt = g_Setup.IsNT;
    g_Setup.Silent = 1;
    g_Setup.IsNT = 1;  // the rename fails: nothing shares renaming
    g_Setup.Options = 0;
    ByteString path(target.c_str()), aside;
    int32_t outcome = -1;
    EXPECT_EQ(HandleLockedTarget(path, outcome, aside), 0);  // the silent box answers Cancel
    EXPECT_EQ(outcome, kLockedNothingDone);

    // With the option the new file goes to a temporary "qzt" name.
    g_Setup.Options = kOptReplaceInUseAtRestart;
    // The pending list is compared as a whole below, so it must hold only this call's entry.
    g_Setup.PendingReplacements.Clear();
    // The path is both input and output: it goes in as the locked target and comes back as the
    // temporary file to write instead.
    EXPECT_EQ(HandleLockedTarget(path, outcome, aside), 1);
    EXPECT_EQ(outcome, kLockedToTemporary);
    std::string temp = path.CStr();
    char tempFolder[MAX_PATH];
    GetTempPathA(MAX_PATH, tempFolder);
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(temp.rfind(std::string(tempFolder) + "qzt", 0), 0u) << temp;
    EXPECT_EQ(temp.substr(temp.size() - 4), ".tmp");
    const ByteString& pending = g_Setup.PendingReplacements;
    // Each pending replacement is the target, a zero byte, the temporary file and another zero
    // byte. Building the string from pointer and length keeps the zeros in the comparison.
    EXPECT_EQ(std::string((const char*)pending.Data, pending.Length), target + '\0' + temp + '\0');
    CloseHandle(hold);

    // A file that is not in use is left alone.
    ByteString free(target.c_str());
    // The outcome still holds kLockedToTemporary from the call before, so the next check also
    // shows that it is set anew.
    EXPECT_EQ(HandleLockedTarget(free, outcome, aside), 1);
    EXPECT_EQ(outcome, kLockedNothingDone);
    EXPECT_EQ(std::string(free.CStr()), target);

    g_Setup.PendingReplacements.Clear();
    g_Setup.Silent = silent;
    g_Setup.Options = options;
    g_Setup.IsNT = nt;
}
