// The checks shared by the builder, the file phase and the uninstaller:
// target templates, expanded paths, device names, shared registry keys and
// the paths a log may have removed. Tables of cases, each with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fsutil/target_path.h"
#include "uninstall/protected_keys.h"
#include "uninstaller/uninstall_rules.h"

namespace {

std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

TEST(TargetPath, ExpandedPathsInTheirNormalForm) {
    struct Case {
        // A std::string rather than a pointer, because the long rows are put together at run time.
        std::string path;
        int32_t result;
        const char* normal;  // when kTargetOk
    } cases[] = {
        {"C:\\Program Files\\App\\a.txt", kTargetOk, "C:\\Program Files\\App\\a.txt"},
        {"c:/Program Files/App/a.txt", kTargetOk, "c:\\Program Files\\App\\a.txt"},
        {"C:\\App\\\\sub\\.\\a.txt", kTargetOk, "C:\\App\\sub\\a.txt"},
        {"C:\\App\\sub\\..\\a.txt", kTargetOk, "C:\\App\\a.txt"},
        {"C:\\App\\sub\\", kTargetOk, "C:\\App\\sub"},
        {"C:\\", kTargetOk, "C:\\"},
        {"C:\\App\\..\\..\\Windows\\evil.txt", kTargetClimbs, ""},
        {"C:\\..\\x", kTargetClimbs, ""},
        {"App\\a.txt", kTargetNotAbsolute, ""},
        {"\\App\\a.txt", kTargetNotAbsolute, ""},
        {"C:App\\a.txt", kTargetNotAbsolute, ""},          // relative to the drive's current folder
        {"\\\\server\\share\\a.txt", kTargetNotAbsolute, ""},
        {"\\\\?\\C:\\a.txt", kTargetNotAbsolute, ""},
        {"\\\\.\\PhysicalDrive0", kTargetNotAbsolute, ""},
        {"//server/share/a.txt", kTargetNotAbsolute, ""},
        {"1:\\a.txt", kTargetNotAbsolute, ""},
        {"C:\\App\\x:y", kTargetStream, ""},
        {"C:\\App\\a.txt::$DATA", kTargetStream, ""},
        {"C:\\App\\CON", kTargetDeviceName, ""},
        {"C:\\App\\nul.txt", kTargetDeviceName, ""},
        {"C:\\App\\Com1.log", kTargetDeviceName, ""},
        {"C:\\App\\lpt9", kTargetDeviceName, ""},
        {"C:\\App\\aux .txt", kTargetDeviceName, ""},
        {"C:\\App\\prn\\a.txt", kTargetDeviceName, ""},
        {"C:\\App\\<ProgramFilez>\\a.txt", kTargetBadCharacter, ""},  // a placeholder nobody expanded
        {"C:\\App\\a|b", kTargetBadCharacter, ""},
        {"C:\\App\\a?", kTargetBadCharacter, ""},
        {"C:\\App\\a\tb", kTargetBadCharacter, ""},
        {"C:\\App\\a.", kTargetBadName, ""},
        {"C:\\App\\a ", kTargetBadName, ""},
        {"C:\\App\\...\\a", kTargetBadName, ""},
        {"C:\\App\\" + std::string(256, 'n'), kTargetTooLong, ""},
        {"C:\\" + std::string(255, 'n') + "\\" + std::string(10, 'm'), kTargetTooLong, ""},  // 269 in all
        {"C:\\" + std::string(255, 'n'), kTargetOk, nullptr},                                // 258: fits
    };
    for (const Case& c : cases) {
        ByteString normal;
        int32_t r = NormaliseInstallPath(c.path.data(), (uint32_t)c.path.size(), normal);
        EXPECT_EQ(r, c.result) << c.path;
        // The row of 258 characters has a null here and is checked for its result alone. Comparing
        // with that null would read through it, so it is tested first.
        if (r == kTargetOk && c.normal) EXPECT_EQ(S(normal), c.normal) << c.path;
    }
}

TEST(TargetPath, StoredTemplates) {
    // Depth is counted from the placeholder, whose real folder is not known yet: "sub" goes to 1,
    // ".." back to 0, and another ".." to -1, which climbs. A path that ends at depth 0 names the
    // folder itself and no file. The head is the length of the leading placeholder: "<InstallDir>"
    // has 12 characters, so it is also the index of the separator after it.
    struct Case {
        const char* text;
        int32_t result;
        uint32_t head;
    } cases[] = {
        {"<InstallDir>\\a.txt", kTargetOk, 12},
        {"<InstallDir>/bin/a.dll", kTargetOk, 12},
        {"<InstallDir>\\<Edition>\\a.txt", kTargetOk, 12},  // further placeholders are checked once expanded
        {"<InstallDir>\\sub\\..\\a.txt", kTargetOk, 12},
        {"<InstallDir>\\..\\..\\Windows\\evil.txt", kTargetClimbs, 0},
        {"<InstallDir>/../../evil.txt", kTargetClimbs, 0},
        {"<InstallDir>\\sub\\..\\..\\evil.txt", kTargetClimbs, 0},
        {"<InstallDir>\\x:y", kTargetStream, 0},
        {"<InstallDir>\\CON", kTargetDeviceName, 0},
        {"<InstallDir>\\", kTargetFolderOnly, 0},
        {"<InstallDir>\\sub\\..", kTargetFolderOnly, 0},
        {"<InstallDir>a.txt", kTargetNoFolderStart, 0},
        {"<InstallDir>", kTargetNoFolderStart, 0},
        {"C:\\Windows\\system32\\evil.dll", kTargetNoFolderStart, 0},
        {"Toolkit", kTargetNoFolderStart, 0},
        {"\\\\server\\share\\a", kTargetNoFolderStart, 0},
        {"<>\\a", kTargetNoFolderStart, 0},
        {"<Install<Dir>\\a", kTargetNoFolderStart, 0},
    };
    for (const Case& c : cases) {
        uint32_t head = 0;
        EXPECT_EQ(CheckTargetTemplate(c.text, (uint32_t)std::strlen(c.text), &head), c.result) << c.text;
        // The head has a meaning only for an accepted template; the 0 in the refused rows is a
        // filler.
        if (c.result == kTargetOk) EXPECT_EQ(head, c.head) << c.text;
    }
}

TEST(TargetPath, DeviceNames) {
    // The part before the first dot decides, without regard to case or to spaces before that dot:
    // "con.tar.gz" counts as CON and "Aux  .x" as AUX.
    const char* devices[] = {"CON", "con", "PRN", "AUX", "NUL", "COM1", "com9", "LPT1", "LPT9", "NUL.txt",
                             "con.tar.gz", "Aux  .x", "CONIN$", "conout$"};
    // COM and LPT need exactly one digit from 1 to 9, so COM0 and COM10 are ordinary names. A
    // device name in the extension, as in "a.CON", does not count.
    const char* names[] = {"CONSOLE", "CO", "COM", "COM0", "COM10", "LPT", "LPT0", "NULL", "xNUL", "a.CON", ""};
    for (const char* d : devices) EXPECT_TRUE(IsDeviceName(d, (uint32_t)std::strlen(d))) << d;
    for (const char* n : names) EXPECT_FALSE(IsDeviceName(n, (uint32_t)std::strlen(n))) << n;
}

TEST(TargetPath, BelowFolder) {
    struct Case {
        const char *path, *folder;
        bool below;
    } cases[] = {
        {"C:\\App\\a.txt", "C:\\App", true},   {"c:\\app\\a.txt", "C:\\App", true},
        {"C:\\Appx\\a.txt", "C:\\App", false}, {"C:\\App", "C:\\App", false},
        {"C:\\a.txt", "C:\\", true},           {"D:\\App\\a", "C:\\App", false},
        {"C:\\Ap", "C:\\App", false},          {"C:\\App\\a", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBelowFolder(ByteString(c.path), ByteString(c.folder)), c.below) << c.path;
}

TEST(ProtectedKeys, RootsAndSharedTrees) {
    // The values of the predefined registry handles, as locals, so that the test does not need the
    // Windows headers. There these names are macros, and including them would break this line.
    const uint32_t HKCR = 0x80000000u, HKCU = 0x80000001u, HKLM = 0x80000002u, HKU = 0x80000003u;
    // Protection covers the listed key and not what lies below it: Run is protected, Run\x is not.
    // Case and leading, trailing or doubled backslashes make no difference. Names are compared
    // whole, so "Soft" and "Softwarex" are free. Under HKEY_USERS the first name is the user's,
    // and the rest is judged like a path under HKEY_CURRENT_USER.
    struct Case {
        uint32_t root;
        const char* path;
        bool isProtected;
    } cases[] = {
        {HKCU, "", true},
        {HKLM, "\\", true},
        {HKCR, "", true},
        {HKU, "", true},
        {HKCU, "Software", true},
        {HKCU, "software\\", true},
        {HKCU, "\\Software\\\\", true},
        {HKLM, "SOFTWARE\\Classes", true},
        {HKLM, "Software\\Microsoft", true},
        {HKLM, "Software\\Microsoft\\Windows", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion", true},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true},
        {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", true},
        {HKLM, "Software\\Policies", true},
        {HKLM, "System", true},
        {HKLM, "System\\CurrentControlSet\\Services", true},
        {HKCU, "Control Panel", true},
        {HKCU, "Environment", true},
        {HKCR, "CLSID", true},
        {HKCR, "*", true},
        {HKCU, "Software\\Classes\\CLSID", true},
        {HKU, ".DEFAULT", true},
        {HKU, "S-1-5-21-1\\Software\\Microsoft", true},
        {HKU, "S-1-5-21-1\\Environment", true},
        // the product's own keys below them
        {HKCU, "Software\\Zelvan Vendor", false},
        {HKCU, "Software\\Zelvan Vendor\\Product", false},
        {HKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Product", false},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\x", false},
        {HKLM, "Software\\Microsoft\\Zelvan Plug-in", false},
        {HKLM, "System\\CurrentControlSet\\Services\\ZelvanService", false},
        {HKCR, ".hello", false},
        {HKCR, "Hello.Document", false},
        {HKCR, "CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}", false},
        {HKCU, "Software\\Classes\\.hello", false},
        {HKCU, "Softwarex", false},
        {HKCU, "Soft", false},
        {HKU, "S-1-5-21-1\\Software\\Zelvan Vendor", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProtectedRegistryKey(c.root, c.path, (uint32_t)std::strlen(c.path)), c.isProtected)
            << std::hex << c.root << " " << c.path;
}

TEST(UninstallerRefusals, LogPaths) {
    // Stricter than NormaliseInstallPath, which tidies forward slashes, "." and doubled
    // backslashes. A logged path has to be in normal form already, so the same spellings are
    // refused here instead of being repaired. A drive root is refused as well, though it is a
    // valid path there.
    struct Case {
        const char* path;
        bool removable;
    } cases[] = {
        {"C:\\Program Files\\App\\a.txt", true},
        {"C:\\Program Files\\App", true},
        {"C:\\", false},
        {"C:\\App\\..\\Windows\\win.ini", false},
        {"C:\\App\\.\\a.txt", false},
        {"C:\\App\\\\a.txt", false},
        {"C:\\App\\", false},
        {"C:/App/a.txt", false},
        {"App\\a.txt", false},
        {"\\\\server\\share\\a.txt", false},
        {"\\\\?\\C:\\a.txt", false},
        {"\\\\.\\C:", false},
        {"C:\\App\\a.txt:stream", false},
        {"C:\\App\\NUL", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRemovableLogPath(c.path), c.removable) << c.path;
    // Keys from a log follow the protected list: the shared Software key is refused, a vendor's
    // key below it may go.
    EXPECT_FALSE(IsRemovableLogKey(0x80000001u, "Software"));
    EXPECT_TRUE(IsRemovableLogKey(0x80000001u, "Software\\Zelvan Vendor"));
}

}  // namespace
