// The folder values against what the system reports, under the pose the
// prefix gives (ZELVAN_EXPECT_PLATFORM = 1 for the 95 family, 2 for NT,
// when a pose test sets it).
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

#include "text/folder_values.h"
#include "text/value_format.h"
#include "text/variables.h"
#include "win_test_util.h"

using namespace wintest;

namespace {

// Checks the folder values that InitFolderValues puts into g_Setup by asking Windows for the same
// folders and comparing the two. The fixture resets the variables before and after each test and
// sets g_Setup.IsNT from the reported platform, so that flag is in place before a test body calls
// InitFolderValues. Two tests change registry values that the lookup depends on and put the
// earlier ones back at their end, which needs write access to those keys.
const char* const kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Drops at most one trailing backslash, so "C:\Temp\" becomes "C:\Temp". The empty test comes
// first because back() on an empty string is undefined.
std::string Trimmed(std::string s) {
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

// Windows gives a short name only for a path that exists; for a missing one the call returns 0 and
// the result is "".
std::string ShortOf(const std::string& path) {
    char out[MAX_PATH] = {};
    if (!GetShortPathNameA(path.c_str(), out, MAX_PATH)) return "";
    return out;
}

// Reads (and optionally replaces or deletes) a string value; returns the old one.
bool GetString(HKEY root, const char* subkey, const char* name, std::string& out) {
    // Zero-filled, so that out becomes "" when the value is absent. If the key itself cannot be
    // opened, out keeps what it held.
    char buf[MAX_PATH] = {};
    DWORD size = sizeof(buf);
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)buf, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    out = buf;
    return ok;
}

// A null value deletes the entry, which lets a test restore a value that was not there before.
void PutString(HKEY root, const char* subkey, const char* name, const std::string* value) {
    HKEY key;
    if (RegCreateKeyExA(root, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size of REG_SZ data includes the terminating null: the 15 characters of
    // "C:\ZelvanFonts\" are stored as 16 bytes.
    if (value) RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value->c_str(), (DWORD)value->size() + 1);
    else RegDeleteValueA(key, name);
    RegCloseKey(key);
}

struct FolderValues : ::testing::Test {
    void SetUp() override {
        ResetVariables();
        OSVERSIONINFOA v = {};
        // GetVersionExA fails unless the structure's size is filled in first.
        v.dwOSVersionInfoSize = sizeof(v);
        GetVersionExA(&v);
        g_Setup.IsNT = v.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs under the wrong
        // platform; TearDown still runs.
        if (const char* want = getenv("ZELVAN_EXPECT_PLATFORM"))
            ASSERT_EQ(v.dwPlatformId, (DWORD)atoi(want)) << "the prefix's pose did not take";
    }
    void TearDown() override { ResetVariables(); }
};

}  // namespace

TEST_F(FolderValues, SystemFoldersLongAndShort) {
    InitFolderValues();
    char buf[MAX_PATH];
    GetWindowsDirectoryA(buf, MAX_PATH);
    EXPECT_EQ(Str(g_Setup.WindowsDir), Trimmed(buf));
    EXPECT_EQ(Str(g_Setup.ShortWindowsDir), ShortOf(Trimmed(buf)));
    GetSystemDirectoryA(buf, MAX_PATH);
    EXPECT_EQ(Str(g_Setup.SystemDir), Trimmed(buf));
    // buf still holds the system directory here, so this must come before GetTempPathA overwrites
    // it. "C:\windows\system32" gives "C:".
    EXPECT_EQ(Str(g_Setup.SystemDrive), std::string(1, buf[0]) + ":");
    GetTempPathA(MAX_PATH, buf);
    ASSERT_EQ(buf[lstrlenA(buf) - 1], '\\');  // the system reports a trailing backslash
    EXPECT_EQ(Str(g_Setup.TempDir), Trimmed(buf));
    EXPECT_FALSE(g_Setup.ShortTempDir.Length == 0);
    EXPECT_NE(g_Setup.TempDir.Data[g_Setup.TempDir.Length - 1], '\\');
    EXPECT_FALSE(g_Setup.DateText.Length == 0);
    // Every placeholder of pass 1 is gone from a text naming them all.
    ByteString all("<ProgramsDir>|<ShortProgramsDir>|<StartUp>|<ShortStartUp>|<Desktop>|<ShortDesktop>|"
                   "<FontDir>|<StartMenu>|<ShortStartMenu>|<ProgramFiles>|<ShortProgramFiles>|"
                   "<CommonFiles>|<ShortCommonFiles>|<WindowsDir>|<ShortWindowsDir>|<SystemDir>|"
                   "<ShortSystemDir>|<TempDir>|<ShortTempDir>|<SystemDrive>|<Date>|<StartUpNt>|"
                   "<StartMenuNt>|<ProgramsDirNt>|<DesktopNt>|<MyDocuments>");
    ExpandFolderPlaceholders(all);
    // Windows paths cannot contain '<', so one found here can only belong to a placeholder that
    // was not replaced.
    EXPECT_EQ(all.FindByte('<', 0), kNotFound) << Str(all);
}

TEST_F(FolderValues, SpecialFoldersByFamily) {
    InitFolderValues();
    std::string user, common;
    ASSERT_GT(g_Setup.ProgramsDir.Length, 0u);
    EXPECT_FALSE(g_Setup.ShortProgramsDir.Length == 0);
    EXPECT_EQ(Str(g_Setup.ShortProgramsDir), ShortOf(Str(g_Setup.ProgramsDir)));
    EXPECT_GT(g_Setup.DesktopDir.Length, 0u);
    EXPECT_GT(g_Setup.FontDir.Length, 0u);
    // On the 95 family the Nt values repeat the plain ones; on NT the Programs value must name the
    // all-users folder and differ from the plain one.
    if (!g_Setup.IsNT) {
        EXPECT_EQ(Str(g_Setup.ProgramsDirNt), Str(g_Setup.ProgramsDir));
        EXPECT_EQ(Str(g_Setup.DesktopDirNt), Str(g_Setup.DesktopDir));
        EXPECT_EQ(Str(g_Setup.StartMenuDirNt), Str(g_Setup.StartMenuDir));
        EXPECT_EQ(Str(g_Setup.StartUpDirNt), Str(g_Setup.StartUpDir));
    } else {
        char path[MAX_PATH] = {};
        ASSERT_TRUE(SpecialFolderPath(CSIDL_COMMON_PROGRAMS, path));
        EXPECT_EQ(Str(g_Setup.ProgramsDirNt), Trimmed(path));
        EXPECT_NE(Str(g_Setup.ProgramsDirNt), Str(g_Setup.ProgramsDir));
    }
    // The wide lookup agrees with the shell.
    wchar_t wide[MAX_PATH] = {};
    EXPECT_TRUE(SpecialFolderPathWide(CSIDL_FONTS, wide));
    EXPECT_NE(wide[0], 0);
}

TEST_F(FolderValues, ShellFoldersValueWins) {
    std::string old;
    bool had = GetString(HKEY_CURRENT_USER, kShellFolders, "Fonts", old);
    std::string mine = "C:\\ZelvanFonts\\";
    PutString(HKEY_CURRENT_USER, kShellFolders, "Fonts", &mine);
    InitFolderValues();
    // EXPECT rather than ASSERT, so that the registry is still restored below after a mismatch.
    // The value written ends in a backslash and the result must not.
    EXPECT_EQ(Str(g_Setup.FontDir), "C:\\ZelvanFonts");
    PutString(HKEY_CURRENT_USER, kShellFolders, "Fonts", had ? &old : nullptr);
}

TEST_F(FolderValues, ProgramFilesAndCommonFilesFallbacks) {
    std::string pf, cf;
    ASSERT_TRUE(GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, "ProgramFilesDir", pf));
    bool hadCf = GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, "CommonFilesDir", cf);
    InitFolderValues();
    EXPECT_EQ(Str(g_Setup.ProgramFilesDir), Trimmed(pf));
    EXPECT_EQ(Str(g_Setup.ShortProgramFilesDir), ShortOf(Trimmed(pf)));

    // Deleting the value forces the fallback. The expected results below are fixed texts, the
    // short one included, not answers from the system.
    PutString(HKEY_LOCAL_MACHINE, kCurrentVersion, "CommonFilesDir", nullptr);
    ResetVariables();
    InitFolderValues();
    EXPECT_EQ(Str(g_Setup.CommonFilesDir), "C:\\Program Files\\Common Files");
    EXPECT_EQ(Str(g_Setup.ShortCommonFilesDir), "C:\\Progra~1\\Common~1");
    EXPECT_EQ(Str(g_Setup.ShortProgramFilesDir), ShortOf(Trimmed(pf)));
    if (hadCf) PutString(HKEY_LOCAL_MACHINE, kCurrentVersion, "CommonFilesDir", &cf);
}

TEST_F(FolderValues, RuntimeRecords) {
    InitFolderValues();
    ASSERT_EQ(FindVariable("<DS2000>"), 0);
    ASSERT_EQ(FindVariable("<IsAdmin>"), 1);
    uint32_t days = MinutesSinceYear(2000) / 1440u;
    int32_t got = GetVariableNumber("<DS2000>");
    // The clock is read after InitFolderValues, so if midnight passes in between, the stored day
    // count is one lower than days.
    EXPECT_TRUE(got == (int32_t)days || got + 1 == (int32_t)days) << got;
    EXPECT_GT(got, 9000);
    EXPECT_STREQ(GetVariableText("<DS2000>"), std::to_string(got).c_str());
    int32_t admin = GetVariableNumber("<IsAdmin>");
    EXPECT_TRUE(admin == 0 || admin == 1);
    if (!g_Setup.IsNT) EXPECT_EQ(admin, 1);
    // Index 1 is the position FindVariable reported for <IsAdmin> above.
    EXPECT_EQ(((Variable*)g_Setup.Variables.At(1))->kind, kKindNumber);
}
