// File-system utilities under Wine: folder paths with recording, versions of
// the fixture DLLs, the file search, space and existence.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "fsutil/file_search.h"
#include "fsutil/file_utils.h"
#include "win_test_util.h"

using namespace wintest;

namespace {
std::vector<std::string> g_Recorded;
void Record(const char* path) { g_Recorded.push_back(path); }

std::string CurrentDir() {
    char buf[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buf);
    return buf;
}

struct CreatePath : ::testing::Test {
    void SetUp() override {
        g_Recorded.clear();
        SetFolderRecorder(Record);
    }
    void TearDown() override { SetFolderRecorder(nullptr); }
};
}  // namespace

TEST_F(CreatePath, RecordsEachCreatedLevelOutermostFirst) {
    std::string root = ScratchFolder("mkdir");
    std::string before = CurrentDir();
    std::string path = root + "a\\b\\c\\";
    EXPECT_TRUE(CreateDirectoryPath(path.c_str(), false));
    EXPECT_EQ(CurrentDir(), before);
    std::string base = root.substr(0, root.size() - 1);
    ASSERT_EQ(g_Recorded.size(), 3u);
    // Compared ignoring case: the system reports the current directory.
    EXPECT_EQ(lstrcmpiA(g_Recorded[0].c_str(), (base + "\\a").c_str()), 0) << g_Recorded[0];
    EXPECT_EQ(lstrcmpiA(g_Recorded[1].c_str(), (base + "\\a\\b").c_str()), 0) << g_Recorded[1];
    EXPECT_EQ(lstrcmpiA(g_Recorded[2].c_str(), (base + "\\a\\b\\c").c_str()), 0) << g_Recorded[2];
    EXPECT_TRUE(FileExists((root + "a\\b\\c").c_str()));
    // Again: everything exists, nothing recorded.
    g_Recorded.clear();
    EXPECT_TRUE(CreateDirectoryPath((root + "a\\b\\c").c_str(), false));
    EXPECT_TRUE(g_Recorded.empty());
}

TEST_F(CreatePath, FormsThatNeedNoWork) {
    std::string before = CurrentDir();
    EXPECT_TRUE(CreateDirectoryPath("C:\\", false));
    EXPECT_TRUE(CreateDirectoryPath("\\\\server\\share", false));
    EXPECT_TRUE(CreateDirectoryPath("\\\\server\\share\\", false));
    EXPECT_FALSE(CreateDirectoryPath("\\\\server", false));
    EXPECT_FALSE(CreateDirectoryPath("relative\\path", false));  // no message even when not quiet
    EXPECT_FALSE(CreateDirectoryPath("", false));
    EXPECT_FALSE(CreateDirectoryPath(nullptr, false));
    EXPECT_TRUE(g_Recorded.empty());
    EXPECT_EQ(CurrentDir(), before);
}

TEST_F(CreatePath, FileInTheWayFailsQuietlyAndRestoresCurrentDir) {
    std::string root = ScratchFolder("mkdir2");
    WriteFile(root + "file", "x");
    std::string before = CurrentDir();
    EXPECT_FALSE(CreateDirectoryPath((root + "file\\sub").c_str(), true));
    EXPECT_EQ(CurrentDir(), before);
    EXPECT_TRUE(g_Recorded.empty());
    // A missing level before the obstacle is made (and recorded) first.
    EXPECT_FALSE(CreateDirectoryPath((root + "made\\..\\file\\sub").c_str(), true));
    EXPECT_EQ(g_Recorded.size(), 1u);
    EXPECT_EQ(CurrentDir(), before);
}

// True when the folder exists, also beyond MAX_PATH (the wide form with
// the "\\?\" prefix has no such limit).
bool LongFolderExists(const std::string& path) {
    std::wstring w = L"\\\\?\\";
    for (char ch : path) w += (wchar_t)(unsigned char)ch;
    DWORD a = GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A path deeper than the system lets folders be made (247 characters): the
// levels that fit are made and recorded, each with its full name, and the
// walk stops at the first that does not, before it is made. The uninstaller
// could neither name nor remove a folder beyond the limit.
TEST_F(CreatePath, LevelsBeyondTheFolderPathLimitAreNotMade) {
    std::string root = ScratchFolder("deep");
    std::string path = root.substr(0, root.size() - 1);
    std::vector<std::string> levels;
    for (int i = 0; i < 16; i++) {
        path += "\\" + std::string(20, (char)('a' + i));
        levels.push_back(path);
    }
    size_t fitting = 0;
    while (fitting < levels.size() && levels[fitting].size() <= 247) fitting++;
    ASSERT_GT(fitting, 2u);
    ASSERT_LT(fitting, levels.size());
    std::string before = CurrentDir();
    EXPECT_FALSE(CreateDirectoryPath(path.c_str(), true));
    EXPECT_EQ(CurrentDir(), before);
    ASSERT_EQ(g_Recorded.size(), fitting);
    for (size_t i = 0; i < fitting; i++) EXPECT_EQ(lstrcmpiA(g_Recorded[i].c_str(), levels[i].c_str()), 0) << i;
    EXPECT_TRUE(LongFolderExists(levels[fitting - 1]));
    EXPECT_FALSE(LongFolderExists(levels[fitting]));
    // Again: the levels that fit are there now, nothing more is made.
    g_Recorded.clear();
    EXPECT_FALSE(CreateDirectoryPath(path.c_str(), true));
    EXPECT_TRUE(g_Recorded.empty());  // the levels that fit are there now
}

TEST_F(CreatePath, DefaultListKeepsFoldersForTheLog) {
    SetFolderRecorder(nullptr);
    int32_t before = CreatedFolders().Count;
    std::string root = ScratchFolder("mkdir3");
    EXPECT_TRUE(CreateDirectoryPath((root + "x\\y").c_str(), true));
    ASSERT_EQ(CreatedFolders().Count, before + 2);
    ByteString* last = (ByteString*)CreatedFolders().At(before + 1);
    EXPECT_EQ(lstrcmpiA(last->CStr(), (root + "x\\y").c_str()), 0);
}

TEST(FileVersion, FixtureDlls) {
    std::string tools = ToolsFolder();
    uint32_t ms = 0, ls = 0;
    ASSERT_EQ(GetFileVersion((tools + "version_fixture.dll").c_str(), &ms, &ls), 1);
    EXPECT_EQ(ms, 0x00010002u);
    EXPECT_EQ(ls, 0x00030004u);
    ASSERT_EQ(GetFileVersion((tools + "version_otherlang.dll").c_str(), &ms, &ls), 1);
    EXPECT_EQ(ms, 0x000A0000u);
    EXPECT_EQ(ls, 0xFFFF0007u);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    EXPECT_EQ(GetFileVersion(self, &ms, &ls), -1);  // no version resource
    EXPECT_EQ(GetFileVersion((tools + "missing.dll").c_str(), &ms, &ls), -1);
    // 1.2.3.4 against 10.0.65535.7: higher.
    EXPECT_EQ(CompareVersions(0x00010002u, 0x00030004u, 0x000A0000u, 0xFFFF0007u), 1);
}

TEST(FileVersion, Translation) {
    std::string tools = ToolsFolder();
    uint32_t t = 0;
    ByteString d;
    ASSERT_EQ(GetFileTranslation((tools + "version_fixture.dll").c_str(), &t, &d), 1);
    EXPECT_EQ(t, 0x04B00409u);
    EXPECT_EQ(Str(d), "Zelvan version fixture");
    std::string other = tools + "version_otherlang.dll";
    ASSERT_EQ(GetFileTranslation(other.c_str(), &t, &d), 1);
    EXPECT_EQ(t, 0x04E40407u);
    EXPECT_EQ(Str(d), other);  // no string block for 0407/04E4: the path
    EXPECT_EQ(GetFileTranslation((tools + "version_novar.dll").c_str(), &t, &d), -4);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    EXPECT_EQ(GetFileTranslation(self, &t, &d), -1);
}

TEST(SearchFile, SkipsDotFoldersAndMatchesFilesOnly) {
    std::string root = ScratchFolder("sf");
    CreateDirectoryA((root + ".hidden").c_str(), nullptr);
    CreateDirectoryA((root + "sub").c_str(), nullptr);
    CreateDirectoryA((root + "sub\\NAME.TXT").c_str(), nullptr);
    WriteFile(root + ".hidden\\name.txt", "x");
    ByteString out;
    EXPECT_EQ(SearchFile(root.c_str(), "name.txt", &out), 0);
    WriteFile(root + "sub\\NAME.TXT\\Name.Txt", "x");
    ASSERT_EQ(SearchFile(root.c_str(), "name.txt", &out), 1);
    EXPECT_EQ(Str(out), root + "sub\\NAME.TXT\\");
    EXPECT_EQ(SearchFile((root + "nothere\\").c_str(), "name.txt", &out), -3);
    EXPECT_EQ(SearchFile(nullptr, "name.txt", &out), -1);
    EXPECT_EQ(SearchFile(root.c_str(), "", &out), -1);
    EXPECT_EQ(SearchFile(root.c_str(), "name.txt", nullptr), -1);
}

TEST(DiskAndFiles, SpaceExistenceDeletion) {
    uint64_t total = GetDiskSpace("C:\\", kSpaceTotal);
    uint64_t free = GetDiskSpace("C:\\", kSpaceTotalFree);
    uint64_t mine = GetDiskSpace("C:\\", kSpaceFreeForCaller);
    EXPECT_GT(total, 0u);
    EXPECT_GE(total, free);
    // Read one after the other on a disk that other tests write to: allow
    // for what changed in between.
    EXPECT_GE(free + (64u << 20), mine);
    EXPECT_EQ(GetDiskSpace("Q:\\nonexistent\\", kSpaceTotal), 0u);
    std::string root = ScratchFolder("files");
    EXPECT_TRUE(FileExists(root.c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
    std::string f = root + "ro.txt";
    WriteFile(f, "x");
    SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteFileForce(f.c_str()));
    EXPECT_FALSE(FileExists(f.c_str()));
}

// Run by tests/e2e/window_readers.sh with a message-box probe (skipped
// otherwise): a failed creation without the quiet flag shows its message and
// still returns false after the box is answered.
TEST(CreatePathMessage, ShownWhenNotQuiet) {
    const char* dir = getenv("ZELVAN_MESSAGE_DIR");
    if (!dir) GTEST_SKIP() << "run by tests/e2e/window_readers.sh";
    std::string root = std::string(dir) + "\\";
    WriteFile(root + "blocker", "x");
    g_Setup.Silent = 0;
    EXPECT_FALSE(CreateDirectoryPath((root + "blocker\\sub").c_str(), false));
}
