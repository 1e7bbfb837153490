// The INI phase under Wine: entries into new and existing files, the first
// "=" rule, conditions, folder placeholders, and the uninstall records.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/phases/registry_phase.h"
#include "foundation/state/setup_state.h"
#include "uninstall/kept_files.h"
#include "foundation/string_list.h"

namespace {

std::string TempDir() {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string d = std::string(dir) + "zelvan-ini-test\\";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

std::string FileText(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

void WriteText(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put;
    WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr);
    CloseHandle(h);
}

std::string Profile(const std::string& file, const char* section, const char* key) {
    char buf[512];
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file.c_str());
    return buf;
}

ConditionSet g_Never;  // no OS bit: never holds

struct IniList {
    PtrArray entries;
    IniEntry* Add(const std::string& file, const char* section, const char* line,
                  ConditionSet* condition = nullptr) {
        IniEntry* e = new IniEntry;
        e->file.Assign(file.c_str());
        e->section.Assign(section);
        e->line.Assign(line);
        e->condition = condition;
        entries.Insert(e, -1);
        return e;
    }
    ~IniList() {
        for (int32_t i = 0; i < entries.Count; i++) delete (IniEntry*)entries.At(i);
    }
};

std::string Entries(const StringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.EntryCount(); i++) out += std::string(list.Entry(i)) + "|";
    return out;
}

}  // namespace

TEST(IniPhase, NewAndExistingFilesAndTheFirstEqualsRule) {
    g_Setup.Silent = 1;
    g_Setup.Uninstall.fileList.Clear();
    std::string dir = TempDir();
    std::string fresh = dir + "fresh.ini", existing = dir + "existing.ini";
    DeleteFileA(fresh.c_str());
    WriteText(existing, "[Old]\r\nKeep=1\r\n");

    IniList list;
    list.Add(fresh, "Paths", "Path=C:\\App=1");
    list.Add(fresh, "Paths", "Empty=");
    list.Add(fresh, "Paths", "NoEqualsSign");
    list.Add(existing, "Old", "Added=yes");
    list.Add(existing, "Old", "Keep=2");
    list.Add(existing, "Never", "Hidden=1", &g_Never);
    EXPECT_TRUE(WriteIniList(list.entries));

    EXPECT_EQ(Profile(fresh, "Paths", "Path"), "C:\\App=1");
    EXPECT_EQ(Profile(fresh, "Paths", "Empty"), "");
    EXPECT_EQ(Profile(fresh, "Paths", "NoEqualsSign"), "<none>");
    EXPECT_EQ(Profile(existing, "Old", "Added"), "yes");
    EXPECT_EQ(Profile(existing, "Old", "Keep"), "2");
    EXPECT_EQ(Profile(existing, "Never", "Hidden"), "<none>");
    // On disk after the flush, not only in the system's cache.
    EXPECT_NE(FileText(fresh).find("Path=C:\\App=1"), std::string::npos) << FileText(fresh);
    // Only the file that did not exist is recorded, once.
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), fresh + "|");
    // A copy of the existing file was kept before its first change, once;
    // none of the new one. Putting it back restores the file (also as the
    // profile functions read it) and deletes the copy.
    EXPECT_EQ(Entries(g_Setup.KeptOriginals), existing + "|");
    ASSERT_EQ(g_Setup.KeptCopies.EntryCount(), 1);
    std::string copy = g_Setup.KeptCopies.Entry(0);
    EXPECT_EQ(FileText(copy), "[Old]\r\nKeep=1\r\n");
    RestoreKeptFiles();
    EXPECT_EQ(FileText(existing), "[Old]\r\nKeep=1\r\n");
    EXPECT_EQ(Profile(existing, "Old", "Added"), "<none>");
    EXPECT_EQ(FileText(copy), "<missing>");
    EXPECT_TRUE(g_Setup.KeptOriginals.IsEmpty() && g_Setup.KeptCopies.IsEmpty());
    g_Setup.Uninstall.fileList.Clear();
}

TEST(IniPhase, FolderPlaceholdersInFileSectionAndLine) {
    g_Setup.Silent = 1;
    g_Setup.Uninstall.fileList.Clear();
    std::string dir = TempDir();
    ByteString savedTemp(g_Setup.TempDir);
    std::string tempNoSlash = dir.substr(0, dir.size() - 1);
    g_Setup.TempDir.Assign(tempNoSlash.c_str());
    std::string file = dir + "placeholders.ini";
    DeleteFileA(file.c_str());

    IniList list;
    list.Add("<TempDir>\\placeholders.ini", "S<TempDir>", "Where=<TempDir>");
    EXPECT_TRUE(WriteIniList(list.entries));
    g_Setup.TempDir.Assign(savedTemp);

    std::string section = "S" + tempNoSlash;
    EXPECT_EQ(Profile(file, section.c_str(), "Where"), tempNoSlash);
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), file + "|");
    g_Setup.Uninstall.fileList.Clear();
}

// A bare file name is the file in the Windows folder, where the profile
// functions put it: that file is recorded and written, and nothing is made
// in the current directory. A relative path with a folder is taken against
// the current directory, for the record and the writes alike.
TEST(IniPhase, ABareNameIsRecordedAsTheFileInTheWindowsFolder) {
    g_Setup.Silent = 1;
    g_Setup.Uninstall.fileList.Clear();
    std::string dir = TempDir();
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string inWindows = std::string(windows) + "\\zelvan-bare-test.ini";
    std::string inCurrent = dir + "zelvan-bare-test.ini";
    std::string relative = dir + "sub\\relative.ini";
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    for (const std::string& f : {inWindows, inCurrent, relative}) DeleteFileA(f.c_str());
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));

    IniList list;
    list.Add("zelvan-bare-test.ini", "S", "K=v");
    list.Add("sub\\relative.ini", "S", "R=r");
    EXPECT_TRUE(WriteIniList(list.entries));
    SetCurrentDirectoryA(saved);

    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), inWindows + "|" + relative + "|");
    EXPECT_NE(FileText(inWindows).find("K=v"), std::string::npos) << FileText(inWindows);
    EXPECT_EQ(FileText(inCurrent), "<missing>");
    EXPECT_NE(FileText(relative).find("R=r"), std::string::npos) << FileText(relative);
    for (const std::string& f : {inWindows, relative}) DeleteFileA(f.c_str());
    g_Setup.Uninstall.fileList.Clear();
    DeleteKeptFiles();
}
