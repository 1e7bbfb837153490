// The uninstall log on Windows: FinishUninstallLog on a real uninstaller
// file, the reader on it, RollBack starting the stand-in uninstaller
// (tools/log_probe.exe), pending deletions, SharedDLLs counts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "codec/crc32.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
#include "tests/host/ulog_fixture.h"
#include "uninstall/log_reader.h"
#include "uninstall/log_services.h"
#include "uninstall/pending_ops.h"
#include "uninstall/registry_log.h"
#include "uninstall/uninstaller_run.h"
#include "uninstall/uninstall_log.h"

namespace {

std::string ReadAll(const std::string& path) {
    ByteString b;
    if (b.LoadFileRange(path.c_str(), 0, 0) < 0) return std::string();
    return std::string((const char*)b.Data, b.Length);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    ByteString b = ByteString::FromBytes(bytes.data(), (uint32_t)bytes.size());
    b.SaveToFile(path.c_str());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ProbePath() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string s(self);
    return s.substr(0, s.find_last_of('\\')) + "\\tools\\log_probe.exe";
}

std::vector<std::string> Entries(const StringList& l) {
    std::vector<std::string> v;
    for (int32_t i = 0; const char* e = l.Entry(i); i++) v.push_back(e);
    return v;
}

uint32_t Crc(const std::string& bytes) { return Crc32Update(0, (const uint8_t*)bytes.data(), (uint32_t)bytes.size()); }

// The probe's files of a run in the private folder: the ".cmdline" files there.
std::vector<std::string> PrivateRuns() {
    std::vector<std::string> runs;
    std::string folder = g_Setup.Res.PrivateFolder.CStr();
    if (folder.empty()) return runs;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((folder + "*.cmdline").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return runs;
    do runs.push_back(folder + d.cFileName);
    while (FindNextFileA(h, &d));
    FindClose(h);
    return runs;
}

void ResetLog() {
    RemovePrivateFolder();
    ClearUninstallLog();
    g_Setup.SavedUninstaller.Clear();
    g_Setup.Toc.PackageKind = 0;
    g_Setup.Options = 0;
}

const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

void SetPending(const std::string& multi) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, "PendingFileRenameOperations", 0, REG_MULTI_SZ, (const BYTE*)multi.data(), (DWORD)multi.size());
    RegCloseKey(k);
}

// The value's bytes, or "<none>" when it does not exist.
std::string GetPending() {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
    char buf[4096];
    DWORD size = sizeof(buf), type = 0;
    LONG r = RegQueryValueExA(k, "PendingFileRenameOperations", nullptr, &type, (BYTE*)buf, &size);
    RegCloseKey(k);
    return r == ERROR_SUCCESS ? std::string(buf, size) : "<none>";
}

class UninstallLogWin : public ::testing::Test {
  protected:
    std::string dir;       // a fresh folder for this test
    std::string exeBytes;  // the stand-in uninstaller
    void SetUp() override {
        ResetLog();
        g_Setup.Silent = 1;
        g_Setup.IsNT = 1;
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        dir = std::string(tmp) + "ulog_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(dir.c_str(), nullptr);
        exeBytes = ReadAll(ProbePath());
        ASSERT_GT(exeBytes.size(), 1000u) << ProbePath();
        g_Setup.Toc.AppName = "Demo";
        g_Setup.Toc.UninstallRoot = "C:\\Program Files\\Demo";
        g_Setup.UninstallerName = (dir + "\\Demo\\uninstall.exe").c_str();
        CreateDirectoryA((dir + "\\Demo").c_str(), nullptr);
    }
    void TearDown() override { ResetLog(); }
    std::string U() { return dir + "\\Demo\\uninstall.exe"; }
    // The uninstaller extracted at start-up: written, then held and checked.
    void Extract() {
        std::string p = dir + "\\qzt1.EXE";
        WriteAll(p, exeBytes);
        ASSERT_TRUE(HoldVerifiedFile(p.c_str(), (uint32_t)exeBytes.size(), Crc(exeBytes)));
        g_Setup.Uninstall.extractedUninstaller = p.c_str();
    }
};

TEST_F(UninstallLogWin, FinishWritesThenMergesIntoTheUninstaller) {
    Extract();
    UninstallLog& u = g_Setup.Uninstall;
    AddLogEntry(u.directoryList, (dir + "\\Demo").c_str());
    AddLogEntry(u.fileList, (dir + "\\Demo\\a.txt").c_str());
    AddUninstallRegistryKey(0x80000002u, "Software\\Demo");
    // An earlier uninstaller scheduled its own deletion at the next restart.
    std::string upper = U();
    CharUpperA(&upper[0]);
    std::string pending = "\\??\\" + upper + std::string("\0", 1) + std::string("\0", 1) + U() +
                          std::string("\0", 1) + "C:\\elsewhere.exe" + std::string("\0\0", 2);
    SetPending(pending);

    ASSERT_TRUE(FinishUninstallLog(nullptr));
    EXPECT_EQ(u.logWritten, 1);
    EXPECT_FALSE(Exists(dir + "\\qzt1.EXE"));
    EXPECT_EQ(GetPending(), U() + std::string("\0", 1) + "C:\\elsewhere.exe" + std::string("\0\0", 2));
    std::string bytes = ReadAll(U());
    ASSERT_GT(bytes.size(), exeBytes.size() + 24);
    EXPECT_EQ(bytes.substr(0, exeBytes.size()), exeBytes);

    AddLogEntry(u.fileList, (dir + "\\Demo\\b.txt").c_str());
    ASSERT_TRUE(FinishUninstallLog(nullptr));  // U exists now: merged
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog(U().c_str(), d), kLogRead);
    EXPECT_EQ(d.executableSize, exeBytes.size());
    EXPECT_STREQ(d.uninstallRoot.CStr(), "C:\\Program Files\\Demo");
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]),
              (std::vector<std::string>{dir + "\\Demo\\b.txt", dir + "\\Demo\\a.txt"}));
    EXPECT_EQ(Entries(d.sections[kLoggedDirectories]), (std::vector<std::string>{dir + "\\Demo"}));
    ASSERT_EQ(d.roots[2].subkeys.Count, 1);
    SetPending(std::string("\0", 1));
}

// A large installation recorded entry by entry, written, then merged into.
TEST_F(UninstallLogWin, ManyEntriesWrittenAndMerged) {
    Extract();
    const int n = 20000;
    for (int i = 0; i < n; i++)
        AddLogEntry(g_Setup.Uninstall.fileList, ("C:\\Program Files\\Demo\\f" + std::to_string(i)).c_str());
    ASSERT_TRUE(FinishUninstallLog(nullptr));
    for (int i = 0; i < n; i++)
        AddLogEntry(g_Setup.Uninstall.fileList, ("C:\\Program Files\\Demo\\g" + std::to_string(i)).c_str());
    ASSERT_TRUE(MergeUninstallLog());
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog(U().c_str(), d), kLogRead);
    EXPECT_EQ(d.sections[kLoggedFiles].EntryCount(), 2 * n);
    EXPECT_STREQ(d.sections[kLoggedFiles].First(), ("C:\\Program Files\\Demo\\g" + std::to_string(n - 1)).c_str());
}

TEST_F(UninstallLogWin, FinishWithoutUsableUninstallerFails) {
    g_Setup.Uninstall.extractedUninstaller = (dir + "\\missing.EXE").c_str();
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\x");
    EXPECT_FALSE(FinishUninstallLog(nullptr));
    EXPECT_FALSE(Exists(U()));
    EXPECT_EQ(g_Setup.Uninstall.logWritten, 0);
    EXPECT_FALSE(g_Setup.Uninstall.fileList.IsEmpty());  // still there for the rollback

    WriteAll(dir + "\\empty.EXE", "");
    g_Setup.Uninstall.extractedUninstaller = (dir + "\\empty.EXE").c_str();
    EXPECT_FALSE(FinishUninstallLog(nullptr));
    EXPECT_FALSE(Exists(U()));
}

TEST_F(UninstallLogWin, FinishWritesNothingWithoutUninstaller) {
    Extract();
    g_Setup.Options = kOptNoUninstaller;
    EXPECT_TRUE(FinishUninstallLog(nullptr));
    EXPECT_FALSE(Exists(U()));
    // An update package with no uninstaller present: nothing either.
    g_Setup.Options = 0;
    g_Setup.Toc.PackageKind = kKindUpdate;
    EXPECT_TRUE(FinishUninstallLog(nullptr));
    EXPECT_FALSE(Exists(U()));
}

TEST_F(UninstallLogWin, RollBackRunsACheckedCopyOfTheExtractedUninstallerWithTheLogSoFar) {
    Extract();
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\Demo\\one.txt");
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\Demo\\two.txt");
    RollBack();
    // The copy ran from the private folder and is gone; the extracted file
    // (still held) is left for the clean-up.
    std::vector<std::string> runs = PrivateRuns();
    ASSERT_EQ(runs.size(), 1u);
    std::string ex = runs[0].substr(0, runs[0].size() - 8);
    std::string folder = g_Setup.Res.PrivateFolder.CStr();
    EXPECT_EQ(ex.compare(0, folder.size() + 3, folder + "qzt"), 0) << ex;
    EXPECT_FALSE(Exists(ex));
    EXPECT_TRUE(Exists(dir + "\\qzt1.EXE"));
    EXPECT_EQ(ReadAll(ex + ".cmdline"), "\"" + ex + "\" /SILENT /NOREMOVE");
    EXPECT_EQ(ReadAll(ex + ".cwd") + "\\", folder);
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog((ex + ".copy").c_str(), d), kLogRead);
    EXPECT_EQ(d.executableSize, exeBytes.size());
    EXPECT_EQ(d.uninstallRoot.Length, 0u);  // a rollback log has no root
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]), (std::vector<std::string>{"C:\\Demo\\two.txt", "C:\\Demo\\one.txt"}));
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    EXPECT_STREQ(cwd, "c:\\");
}

TEST_F(UninstallLogWin, RollBackAfterTheLogWasWrittenRunsTheInstalledUninstaller) {
    Extract();
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\Demo\\one.txt");
    ASSERT_TRUE(FinishUninstallLog(nullptr));
    WriteAll(dir + "\\Demo\\probe_exit.txt", "0");  // "not removed": RollBack deletes it all the same
    RollBack();
    EXPECT_FALSE(Exists(U()));
    EXPECT_EQ(ReadAll(U() + ".cmdline"), "\"" + U() + "\" /SILENT /NOREMOVE");
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog((U() + ".copy").c_str(), d), kLogRead);
    EXPECT_STREQ(d.uninstallRoot.CStr(), "C:\\Program Files\\Demo");
}

// A reinstallation merges into the uninstaller that is there (the first
// installation's), then fails: the rollback log holds what the merge took,
// with what was recorded after it, and the first uninstaller gets its log
// back byte for byte.
TEST_F(UninstallLogWin, RollBackAfterAMergeUndoesTheMergedEntries) {
    Extract();
    UninstallLog& u = g_Setup.Uninstall;
    AddLogEntry(u.fileList, "C:\\Demo\\first.txt");
    ASSERT_TRUE(FinishUninstallLog(nullptr));  // the first installation's uninstaller
    std::string first = ReadAll(U());
    u.logWritten = 0;                            // the second run starts
    Extract();
    AddLogEntry(u.fileList, "C:\\Demo\\second.txt");
    AddLogEntry(u.directoryList, "C:\\Demo\\Second");
    ASSERT_TRUE(FinishUninstallLog(nullptr));  // merged
    EXPECT_EQ(u.logWritten, 0);
    EXPECT_TRUE(u.fileList.IsEmpty());
    UninstallLogData merged;
    ASSERT_EQ(ReadUninstallLog(U().c_str(), merged), kLogRead);
    EXPECT_EQ(Entries(merged.sections[kLoggedFiles]),
              (std::vector<std::string>{"C:\\Demo\\second.txt", "C:\\Demo\\first.txt"}));
    AddLogEntry(u.fileList, "C:\\Demo\\later.txt");  // recorded after the merge
    RollBack();
    std::vector<std::string> runs = PrivateRuns();
    ASSERT_EQ(runs.size(), 1u);
    std::string ex = runs[0].substr(0, runs[0].size() - 8);
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog((ex + ".copy").c_str(), d), kLogRead);
    EXPECT_EQ(Entries(d.sections[kLoggedFiles]),
              (std::vector<std::string>{"C:\\Demo\\later.txt", "C:\\Demo\\second.txt"}));
    EXPECT_EQ(Entries(d.sections[kLoggedDirectories]), (std::vector<std::string>{"C:\\Demo\\Second"}));
    EXPECT_EQ(ReadAll(U()), first) << "the first installation's uninstaller as it was";
    EXPECT_EQ(u.mergeTarget.Length, 0u);
}

TEST_F(UninstallLogWin, RollBackOfAnUpdateDeletesRecordedFilesOnly) {
    g_Setup.Toc.PackageKind = kKindUpdate;
    Extract();
    std::string sub = dir + "\\Demo\\Sub";
    CreateDirectoryA(sub.c_str(), nullptr);
    WriteAll(sub + "\\f.txt", "x");
    SetFileAttributesA((sub + "\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteAll(dir + "\\Demo\\keep.txt", "y");  // not recorded
    AddLogEntry(g_Setup.Uninstall.directoryList, (dir + "\\Demo").c_str());
    AddLogEntry(g_Setup.Uninstall.directoryList, sub.c_str());
    AddLogEntry(g_Setup.Uninstall.fileList, (sub + "\\f.txt").c_str());
    RollBack();
    EXPECT_FALSE(Exists(sub + "\\f.txt"));
    EXPECT_FALSE(Exists(sub));
    EXPECT_TRUE(Exists(dir + "\\Demo\\keep.txt"));  // its folder is not empty: it stays
    EXPECT_TRUE(Exists(dir + "\\qzt1.EXE"));        // nothing was run
    EXPECT_FALSE(Exists(dir + "\\qzt1.EXE.cmdline"));
}

// An extracted uninstaller that was never checked (a damaged item whose
// expansion ended the setup, a file put there by someone else) is never
// run, nor copied into place.
TEST_F(UninstallLogWin, AnUncheckedUninstallerIsNeverRunNorInstalled) {
    std::string p = dir + "\\qzt1.EXE";
    WriteAll(p, exeBytes);
    g_Setup.Uninstall.extractedUninstaller = p.c_str();
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\Demo\\one.txt");
    EXPECT_FALSE(FinishUninstallLog(nullptr));
    EXPECT_FALSE(Exists(U()));
    RollBack();
    EXPECT_TRUE(PrivateRuns().empty());
    EXPECT_FALSE(Exists(p + ".cmdline"));
    EXPECT_EQ(ReadAll(p), exeBytes);  // no log was appended to it either
}

// When the rollback's own copy cannot be made from the held uninstaller
// (here: the held handle no longer reads), nothing is run and what was
// recorded stays in place.
TEST_F(UninstallLogWin, ARollbackWithoutACheckedCopyRunsNothingAndLeavesTheFiles) {
    Extract();
    std::string installed = dir + "\\Demo\\kept.txt";
    WriteAll(installed, "installed");
    AddLogEntry(g_Setup.Uninstall.fileList, installed.c_str());
    const HeldFile* held = FindHeldFile((dir + "\\qzt1.EXE").c_str());
    ASSERT_NE(held, nullptr);
    HANDLE h = (HANDLE)held->Handle;
    const_cast<HeldFile*>(held)->Handle = nullptr;  // every read through it fails now
    CloseHandle(h);
    RollBack();
    EXPECT_TRUE(PrivateRuns().empty());
    EXPECT_FALSE(Exists(dir + "\\qzt1.EXE.cmdline"));
    EXPECT_EQ(ReadAll(installed), "installed");
}

// A held file refuses writers, deletion and renaming by anyone (the same
// rules hold for another process); its content is checked on the handle.
TEST_F(UninstallLogWin, AHeldFileCannotBeWrittenDeletedOrRenamed) {
    ASSERT_TRUE(CreatePrivateFolder());
    ByteString name;
    MakePrivateFileName(name, ".EXE");
    ASSERT_GT(name.Length, 0u);
    std::string p = name.CStr();
    WriteAll(p, exeBytes);
    EXPECT_FALSE(HoldVerifiedFile(p.c_str(), (uint32_t)exeBytes.size() + 1, Crc(exeBytes)));  // size differs
    EXPECT_FALSE(HoldVerifiedFile(p.c_str(), (uint32_t)exeBytes.size(), Crc(exeBytes) ^ 1));  // CRC differs
    EXPECT_EQ(FindHeldFile(p.c_str()), nullptr);
    // A writer that has the file open already makes the hold fail.
    HANDLE writer = CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(HoldVerifiedFile(p.c_str(), (uint32_t)exeBytes.size(), Crc(exeBytes)));
    CloseHandle(writer);
    ASSERT_TRUE(HoldVerifiedFile(p.c_str(), (uint32_t)exeBytes.size(), Crc(exeBytes)));
    ASSERT_NE(FindHeldFile(p.c_str()), nullptr);
    HANDLE w = CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(w, INVALID_HANDLE_VALUE);
    if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
    EXPECT_FALSE(DeleteFileA(p.c_str()));
    EXPECT_FALSE(MoveFileA(p.c_str(), (p + ".away").c_str()));
    // Readers are welcome: the loader and CreateProcess only read.
    HANDLE r = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    EXPECT_NE(r, INVALID_HANDLE_VALUE);
    if (r != INVALID_HANDLE_VALUE) CloseHandle(r);
    // The copy comes through the handle, with a tail.
    std::string copy = dir + "\\copy.exe";
    ASSERT_TRUE(CopyHeldFile(*FindHeldFile(p.c_str()), copy.c_str(), (const uint8_t*)"tail", 4));
    EXPECT_EQ(ReadAll(copy), exeBytes + "tail");
    DeletePrivateFile(p.c_str());
    EXPECT_FALSE(Exists(p));
    EXPECT_EQ(FindHeldFile(p.c_str()), nullptr);
}

// The private folder is new: a name that exists is passed over; the
// clean-up removes the folder with whatever is left in it.
TEST_F(UninstallLogWin, ThePrivateFolderIsNewAndRemovedWhole) {
    ASSERT_TRUE(CreatePrivateFolder());
    std::string first = g_Setup.Res.PrivateFolder.CStr();
    ASSERT_EQ(first.back(), '\\');
    ByteString name;
    MakePrivateFileName(name, ".DLL");
    WriteAll(name.CStr(), "left over");
    RemovePrivateFolder();
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(g_Setup.Res.PrivateFolder.Length, 0u);
    // Names that exist (folders or files) are passed over.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string base = std::string(temp) + "qzt";
    CreateDirectoryA((base + "1777000").c_str(), nullptr);
    WriteAll(base + "1777001", "a file");
    ASSERT_TRUE(CreatePrivateFolderFrom(1777000));
    EXPECT_EQ(std::string(g_Setup.Res.PrivateFolder.CStr()), base + "1777002\\");
    EXPECT_TRUE(Exists(base + "1777002"));
    RemovePrivateFolder();
    EXPECT_FALSE(Exists(base + "1777002"));
    EXPECT_TRUE(Exists(base + "1777000"));  // not ours: left alone
    RemoveDirectoryA((base + "1777000").c_str());
    DeleteFileA((base + "1777001").c_str());
}

TEST_F(UninstallLogWin, RollBackRestoresTheSavedUninstaller) {
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    std::string installed = std::string(win) + "\\Demo Uninstaller.exe";
    WriteAll(installed, "old uninstaller");
    g_Setup.Toc.ProductSubkey.Clear();
    SetAsideUninstaller();
    EXPECT_FALSE(Exists(installed));
    EXPECT_STREQ(g_Setup.SavedUninstaller.CStr(), (installed + ".bak").c_str());
    RollBack();  // no extracted uninstaller: nothing is run
    EXPECT_EQ(ReadAll(installed), "old uninstaller");
    EXPECT_FALSE(Exists(installed + ".bak"));
    EXPECT_EQ(g_Setup.SavedUninstaller.Length, 0u);
    DeleteFileA(installed.c_str());
}

TEST_F(UninstallLogWin, RunUninstallerSilentlyKeepsTheFileUnlessRemoved) {
    std::string p = dir + "\\u.exe";
    WriteAll(p, exeBytes);
    WriteAll(dir + "\\probe_exit.txt", "0");
    EXPECT_EQ(RunUninstallerSilently(p.c_str()), 0);
    EXPECT_TRUE(Exists(p));
    WriteAll(dir + "\\probe_exit.txt", "1");
    EXPECT_EQ(RunUninstallerSilently(p.c_str()), 1);
    EXPECT_FALSE(Exists(p));
    EXPECT_EQ(RunUninstallerSilently(p.c_str()), -1);
}

TEST_F(UninstallLogWin, InstalledUninstallerFromTheProductKey) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZelvanTest\\Demo", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    std::string there = dir + "\\there.exe";
    RegSetValueExA(k, "Uninstaller", 0, REG_SZ, (const BYTE*)there.c_str(), (DWORD)there.size() + 1);
    RegCloseKey(k);
    g_Setup.Toc.ProductRoot = 0x80000001u;
    g_Setup.Toc.ProductSubkey = "Software\\ZelvanTest\\Demo";
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    char found[260];
    FindInstalledUninstaller(found);  // the named file does not exist: the default
    EXPECT_EQ(std::string(found), std::string(win) + "\\Demo Uninstaller.exe");
    WriteAll(there, "x");
    FindInstalledUninstaller(found);
    EXPECT_EQ(std::string(found), there);
    g_Setup.Toc.ProductSubkey.Clear();
}

TEST_F(UninstallLogWin, PendingDeletionRemovedValueDeletedWhenEmpty) {
    SetPending("\\??\\C:\\A\\U.EXE" + std::string("\0\0\0", 3));
    RemovePendingOperation("c:\\a\\u.exe", "C:\\other");  // a rename target: no match
    EXPECT_NE(GetPending(), "<none>");
    CancelPendingDelete("c:\\a\\u.exe");
    EXPECT_EQ(GetPending(), "<none>");
}

TEST_F(UninstallLogWin, PendingDeletionOnThe95FamilyFromWininit) {
    g_Setup.IsNT = 0;
    WriteAll(U(), "u");
    char shortPath[260] = {};
    GetShortPathNameA(U().c_str(), shortPath, sizeof(shortPath));
    std::string line = std::string("NUL=") + shortPath;
    CharLowerA(&line[4]);
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    std::string ini = std::string(win) + "\\wininit.ini";
    WriteAll(ini, "[rename]\r\n" + line + "\r\nNUL=C:\\other.exe\r\n" + line + "\r\n");
    CancelPendingDelete(U().c_str());
    EXPECT_EQ(ReadAll(ini), "[rename]\r\nNUL=C:\\other.exe\r\n" + line + "\r\n");
    DeleteFileA(ini.c_str());
    CancelPendingDelete(U().c_str());  // no wininit.ini: nothing happens, nothing is created
    EXPECT_FALSE(Exists(ini));
}

TEST_F(UninstallLogWin, AddSharedFileRaisesTheCount) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueA(k, "C:\\Win\\zt_shared.dll");
    EXPECT_EQ(AddSharedFile(""), -1);
    EXPECT_EQ(AddSharedFile("C:\\Win\\zt_shared.dll"), 1);
    EXPECT_EQ(AddSharedFile("C:\\Win\\zt_shared.dll"), 1);
    DWORD count = 0, size = sizeof(count);
    RegQueryValueExA(k, "C:\\Win\\zt_shared.dll", nullptr, nullptr, (BYTE*)&count, &size);
    RegDeleteValueA(k, "C:\\Win\\zt_shared.dll");
    RegCloseKey(k);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Entries(g_Setup.Uninstall.sharedList),
              (std::vector<std::string>{"C:\\Win\\zt_shared.dll", "C:\\Win\\zt_shared.dll"}));
}

TEST_F(UninstallLogWin, CreateUninstallDirectoryRecordsEachNewFolder) {
    TakeOverCreatedFolders();
    EXPECT_EQ(CreateUninstallDirectory(""), -1);
    EXPECT_EQ(CreateUninstallDirectory(nullptr), -1);
    EXPECT_EQ(CreateUninstallDirectory("relative\\x"), -2);
    std::string top = dir + "\\New";
    EXPECT_EQ(CreateUninstallDirectory((top + "\\Sub").c_str()), 1);
    EXPECT_TRUE(Exists(top + "\\Sub"));
    // The paths as the system reports them (letter case may differ).
    auto lower = [](std::string t) {
        CharLowerA(&t[0]);
        return t;
    };
    std::vector<std::string> got = Entries(g_Setup.Uninstall.directoryList);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(lower(got[0]), lower(top));
    EXPECT_EQ(lower(got[1]), lower(top + "\\Sub"));
    EXPECT_EQ(CreateUninstallDirectory((top + "\\Sub").c_str()), 1);  // nothing new
    EXPECT_EQ(g_Setup.Uninstall.directoryList.EntryCount(), 2);
}

TEST_F(UninstallLogWin, PlaceholderOnlyWhenNoUninstallerIsThere) {
    CreateUninstallerPlaceholder();
    EXPECT_TRUE(Exists(U()));
    EXPECT_EQ(ReadAll(U()), "");
    RemoveUninstallerPlaceholder();
    EXPECT_FALSE(Exists(U()));
    WriteAll(U(), "real");
    CreateUninstallerPlaceholder();
    EXPECT_EQ(g_Setup.Uninstall.placeholderCreated, 0);
    RemoveUninstallerPlaceholder();
    EXPECT_EQ(ReadAll(U()), "real");
}

}  // namespace
