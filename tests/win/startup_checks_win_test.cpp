// The start-up checks on the Windows registry under Wine: update targets and
// their fallback, the destination from the registry, the registry write
// check and the administrator test (as far as Wine enforces rights), the
// single-instance mutex, the temporary folder, pending deletions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/initialize.h"
#include "foundation/state/setup_state.h"
#include "foundation/state/records.h"
#include "text/variables.h"
#include "uninstall/pending_ops.h"
#include "sysinfo/admin_check.h"
#include "update/previous_install.h"
#include "update/rights_check.h"
#include "win_test_util.h"

using namespace wintest;

namespace {

// Exercises the start-up checks through the global g_Setup, on real registry keys, files and
// mutexes. The fixture aims the product's registry location at a test key of the current user and
// removes that key before and after a test, while Installed() plays an earlier installation by
// writing its version there. A test then changes options or fields of g_Setup, calls a check, and
// looks at both the result and what the call left in g_Setup. TearDown resets part of that state,
// so tests that change other fields, such as ExePath or InstanceMutex, put them back themselves.
const char* const kProductKey = "Software\\ZelvanTest\\StartupChecks";

struct StartupChecks : ::testing::Test {
    uint8_t silent = 0;
    void SetUp() override {
        silent = g_Setup.Silent;
        g_Setup.Silent = 1;  // boxes answer without showing
        // A key left by an aborted run would count as an installed version, so it goes before the
        // test as well. The result is ignored because the key is usually absent.
        RegDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        Toc& t = g_Setup.Toc;
        // The value of HKEY_CURRENT_USER, so the checks look in the same hive that Installed()
        // writes to.
        t.ProductRoot = 0x80000001u;
        t.ProductSubkey = kProductKey;
        t.VersionValueName = "Version";
        t.AppName = "Startup Checks";
        // With kOptVersionRange these two are the bounds: 1.0 is the lowest version accepted and
        // 2.0 is already too new, so 1.5 passes while 0.9 and 2.0 are refused.
        t.UpdateVersion = "2.0";
        t.SupportedVersions = "1.0";
        t.PackageKind = kKindUpdate;
        t.UpdateFallback = 0;
        g_Setup.Options = kOptVersionRange;
        // Starts at 1 so that the fallback test can see it drop to 0.
        SetVariableNumber("<IsUpdate>", 1);
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        Toc& t = g_Setup.Toc;
        t.ProductSubkey.Clear();
        t.VersionValueName.Clear();
        t.SupportedVersions.Clear();
        t.PackageKind = 0;
        g_Setup.Options = 0;
        g_Setup.Silent = silent;
    }
    // Creates the key or opens the one that is there, so a second call in a test replaces the
    // version. A null version writes no value, but does not remove one written earlier. The ASSERT
    // leaves this helper, not the calling test.
    void Installed(const char* version) {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        if (version) RegSetValueExA(k, "Version", 0, REG_SZ, (const BYTE*)version, lstrlenA(version) + 1);
        RegCloseKey(k);
    }
};

TEST_F(StartupChecks, UpdateTargetByRangeAndList) {
    Installed("1.5");
    EXPECT_TRUE(CheckUpdateTarget());
    Installed("2.0");
    EXPECT_FALSE(CheckUpdateTarget());  // already installed
    Installed("0.9");
    EXPECT_FALSE(CheckUpdateTarget());
    // Without kOptVersionRange the supported versions are a list parted by '|', and 1.1 matches
    // its second entry.
    g_Setup.Options = 0;  // list mode
    g_Setup.Toc.SupportedVersions = "1.0|1.1";
    Installed("1.1");
    EXPECT_TRUE(CheckUpdateTarget());
    EXPECT_EQ(g_Setup.Toc.SupportedVersions.Length, 0u);  // the list is consumed
    Installed("9.9");
    g_Setup.Toc.SupportedVersions.Clear();
    EXPECT_TRUE(CheckUpdateTarget());  // no supported versions: any version goes
    EXPECT_EQ(g_Setup.Toc.PackageKind & kKindUpdate, kKindUpdate);
}

TEST_F(StartupChecks, UpdateTargetMissingFallsBackOrStops) {
    EXPECT_FALSE(CheckUpdateTarget());  // no key, no fallback
    EXPECT_EQ(GetVariableNumber("<IsUpdate>"), 1);
    Installed(nullptr);  // the key without the version value
    EXPECT_FALSE(CheckUpdateTarget());
    // The key still has no version value; the fallback alone turns the refusal into a pass, which
    // drops the update bit and sets <IsUpdate> to 0.
    g_Setup.Toc.UpdateFallback = 1;
    EXPECT_TRUE(CheckUpdateTarget());
    EXPECT_EQ(g_Setup.Toc.PackageKind & kKindUpdate, 0u);
    EXPECT_EQ(GetVariableNumber("<IsUpdate>"), 0);
}

TEST_F(StartupChecks, PreviousInstallationWithoutDetectionOrKey) {
    g_Setup.Toc.PackageKind = 0;
    g_Setup.Toc.ProductSubkey.Clear();
    g_Setup.Toc.VersionValueName.Clear();
    EXPECT_TRUE(CheckPreviousInstallation());  // nothing to detect
    g_Setup.Toc.ProductSubkey = kProductKey;
    g_Setup.Toc.VersionValueName = "Version";
    // Not registered: an uninstaller left in the Windows folder is set aside.
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    // The file name is built from the fixture's AppName, "Startup Checks", followed by "
    // Uninstaller.exe"; a change to one needs the other.
    std::string left = std::string(win) + "\\Startup Checks Uninstaller.exe";
    WriteFile(left, "old");
    // Emptied first, so the path compared below can come from this call alone.
    g_Setup.SavedUninstaller.Clear();
    EXPECT_TRUE(CheckPreviousInstallation());
    EXPECT_EQ(GetFileAttributesA(left.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Str(g_Setup.SavedUninstaller), left + ".bak");
    DeleteFileA((left + ".bak").c_str());
    g_Setup.SavedUninstaller.Clear();
    // Registered, silent, no uninstaller file: the setup goes on.
    Installed("1.0");
    EXPECT_TRUE(CheckPreviousInstallation());
}

TEST_F(StartupChecks, DestinationFromTheRegistry) {
    g_Setup.Toc.DestinationRoot = 0x80000001u;
    // <DestKey> expands to StartupChecks, which makes this the same key as kProductKey; the last
    // check relies on it.
    g_Setup.Toc.DestinationSubkey = "Software\\ZelvanTest\\<DestKey>";
    g_Setup.Toc.DestinationValue = "Path";
    SetVariableText("<DestKey>", "StartupChecks");
    g_Setup.InstallDir = "C:\\Package default\\";
    EXPECT_EQ(ReadDestinationFromRegistry(), 1);  // option off: untouched
    g_Setup.Options = kOptDestinationFromRegistry;
    EXPECT_EQ(ReadDestinationFromRegistry(), 1);  // missing, the package's value stays
    EXPECT_EQ(Str(g_Setup.InstallDir), "C:\\Package default\\");
    // Without a package default there is nothing to fall back on, so the same missing value now
    // gives -20.
    g_Setup.InstallDir.Clear();
    EXPECT_EQ(ReadDestinationFromRegistry(), -20);
    HKEY k;
    RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    // 13 bytes are the 12 characters of the path and its terminating zero. The value has no
    // closing backslash; the function adds it.
    RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE*)"D:\\Old place", 13);
    RegCloseKey(k);
    EXPECT_EQ(ReadDestinationFromRegistry(), 1);
    EXPECT_EQ(Str(g_Setup.InstallDir), "D:\\Old place\\");
    EXPECT_EQ(Str(g_Setup.Toc.DestinationSubkey), kProductKey);  // variables expanded
    g_Setup.InstallDir.Clear();
}

TEST_F(StartupChecks, RegistryAccessAndAdministratorUnderWine) {
    // Wine grants every key (no registry ACLs) and runs as an administrator:
    // the denying paths are tested on a made-up registry on the host.
    RegistryKey& hkcu = g_Setup.Toc.RegistryTrees[1];
    hkcu.root = 0x80000001u;
    RegistryKey* deep = new RegistryKey;
    // Several levels that do not exist yet, so the check has to cope with a key whose parents are
    // missing too.
    deep->name = "Software\\ZelvanTest\\Not\\There\\Yet";
    deep->values.Insert(new RegistryValue, -1);
    hkcu.subkeys.Insert(deep, -1);
    g_Setup.IsNT = 1;
    EXPECT_TRUE(CheckRegistryAccess());
    EXPECT_TRUE(IsAdministrator());
    g_Setup.IsNT = 0;  // the 95 family: true without looking
    EXPECT_TRUE(CheckRegistryAccess());
    EXPECT_TRUE(IsAdministrator());
    g_Setup.IsNT = 1;
    // Taken out of the global tree before it is freed, or the tree would keep a dangling pointer.
    // The value is reached through the key, so it is deleted first.
    hkcu.subkeys.Remove(deep);
    delete (RegistryValue*)deep->values.At(0);
    delete deep;
}

TEST_F(StartupChecks, SingleInstanceMutexBySafeName) {
    g_Setup.AppNameSafe = FileSafeName("Zelvan:Test<One>");
    EXPECT_STREQ(g_Setup.AppNameSafe.CStr(), "Zelvan_Test_One_");
    EXPECT_FALSE(CheckSingleInstance());
    // Kept aside because the next check stores into the same field. A named mutex lives while a
    // handle to it is open, so this one must stay open for the second check to find it.
    HANDLE first = g_Setup.InstanceMutex;
    g_Setup.AppNameSafe = FileSafeName("Zelvan|Test*One?");  // the same file-safe name
    EXPECT_TRUE(CheckSingleInstance());
    CloseHandle(g_Setup.InstanceMutex);
    g_Setup.AppNameSafe = FileSafeName("Zelvan Test Two");
    EXPECT_FALSE(CheckSingleInstance());
    CloseHandle(g_Setup.InstanceMutex);
    CloseHandle(first);
    g_Setup.InstanceMutex = nullptr;
}

bool g_TakenUpTo(const char* path) {
    // The first three candidates "exist".
    std::string p(path);
    char last = p.back();
    return last == '5' || last == '6' || last == '7';
}

TEST_F(StartupChecks, TemporaryFolderAndSourceFolder) {
    // Counting starts at 5: inst5, inst6 and inst7 are reported as taken, so inst8 is returned.
    EXPECT_STREQ(FirstFreeTempFolder("C:\\T\\", 5, g_TakenUpTo).CStr(), "C:\\T\\inst8");
    ByteString exe = g_Setup.ExePath;
    g_Setup.ExePath = "C:\\Media\\Setup\\setup.exe";
    g_Setup.Toc.InnerInstaller = 0;
    PrepareFolders();
    EXPECT_STREQ(g_Setup.SourceFolder.CStr(), "C:\\Media\\Setup");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string t = Str(g_Setup.TempFolder);
    // rfind with position 0 tests for a prefix; the number after "inst" depends on the machine.
    EXPECT_EQ(t.rfind(std::string(temp) + "inst", 0), 0u) << t;
    EXPECT_EQ(GetFileAttributesA(t.c_str()), INVALID_FILE_ATTRIBUTES);  // not created
    g_Setup.Toc.InnerInstaller = 1;  // started by a launcher from its "\installer" folder
    g_Setup.ExePath = "C:\\Temp\\inst77\\installer\\inner.exe";
    PrepareFolders();
    EXPECT_STREQ(g_Setup.TempFolder.CStr(), "C:\\Temp\\inst77");
    g_Setup.Toc.InnerInstaller = 0;
    g_Setup.ExePath = exe;
}

TEST_F(StartupChecks, PendingDeletionOtherCaseOtherPairsStay) {
    const char* key = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    // Appends the zero explicitly, since a std::string built from a literal stops before it. The
    // registry value is a run of such strings in pairs, source then target, where an empty target
    // means deletion.
    auto Z = [](const char* text) { return std::string(text) + '\0'; };
    std::string rename = Z("\\??\\C:\\Demo\\old.dll") + Z("\\??\\C:\\Demo\\new.dll");
    std::string deletion = Z("\\??\\C:\\PROG\\UNINST.EXE") + Z("");
    std::string move = Z("\\??\\C:\\Prog\\Uninst.exe") + Z("\\??\\C:\\Prog\\moved.exe");
    // The last empty string ends the list.
    std::string pairs = rename + deletion + move + Z("");
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, "PendingFileRenameOperations", 0, REG_MULTI_SZ, (const BYTE*)pairs.data(), (DWORD)pairs.size());
    CancelPendingDelete("c:\\prog\\uninst.exe");
    char buffer[1024];
    DWORD size = sizeof(buffer);
    ASSERT_EQ(RegQueryValueExA(k, "PendingFileRenameOperations", nullptr, nullptr, (BYTE*)buffer, &size),
              ERROR_SUCCESS);
    RegDeleteValueA(k, "PendingFileRenameOperations");
    RegCloseKey(k);
    // Built with the returned size, because the data holds zeros that would cut a plain C string
    // short.
    std::string kept(buffer, size);
    EXPECT_EQ(kept, rename + move + Z(""));  // the rename of the same file stays
}

}  // namespace
