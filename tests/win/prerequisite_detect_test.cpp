// The prerequisite readers under Wine, on seeded folders and registry
// values: the .NET framework folder that counts (the highest one with a
// system.dll), the Java version with its micro version, the data access
// components' text, and the decisions taken on what they read.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/state/setup_state.h"
#include "sysinfo/prerequisite_detect.h"
#include "sysinfo/versions.h"

namespace {

// Each test seeds real folders or HKEY_LOCAL_MACHINE keys, lets a Detect function fill a
// ByteString, and hands that text through PrerequisiteFacts to PrerequisiteMissing. The steps
// inside a test build on one another: folders, files and values from an earlier step decide what a
// later call finds, so their order matters. The Java test also switches the platform id in the
// shared g_Setup for a single call.
std::string Str(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

std::string MakeTempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string base = std::string(temp) + "zprereq" + std::to_string(GetTickCount());
    CreateDirectoryA(base.c_str(), nullptr);
    return base;
}

// CREATE_ALWAYS makes an empty file, or empties one that is there. A failed ASSERT leaves only
// this helper, so the calling test runs on.
void Touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
}

// The size includes the closing null, as REG_SZ data should: "1.4" is written as 4 bytes.
void SetText(HKEY key, const char* name, const char* value) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)lstrlenA(value) + 1), ERROR_SUCCESS);
}

const char* kJavaKey = "Software\\JavaSoft\\Java Runtime Environment";

}  // namespace

TEST(PrerequisiteDetect, DotNetTakesTheHighestFolderWithSystemDll) {
    std::string windows = MakeTempFolder();  // no trailing backslash: one is put in
    ByteString found;
    DetectDotNetFramework(windows.c_str(), found);
    EXPECT_EQ(Str(found), "");  // no framework folder at all
    // CreateDirectoryA makes one level at a time, so Microsoft.NET must exist before Framework,
    // and Framework before the version folders.
    std::string fw = windows + "\\Microsoft.NET";
    CreateDirectoryA(fw.c_str(), nullptr);
    fw += "\\Framework\\";
    CreateDirectoryA(fw.c_str(), nullptr);
    // v9.9.1 never gets a system.dll: it must not count.
    for (const char* v : {"v1.0.3705", "v1.1.4322", "v2.0.50727", "v4.0.30319", "v9.9.1"})
        CreateDirectoryA((fw + v).c_str(), nullptr);
    DetectDotNetFramework(windows.c_str(), found);
    EXPECT_EQ(Str(found), "");  // none holds system.dll
    for (const char* v : {"v1.0.3705", "v1.1.4322", "v2.0.50727"}) Touch(fw + v + "\\system.dll");
    CreateDirectoryA((fw + "v4.0.30319\\system.dll").c_str(), nullptr);  // a folder named so does not count
    DetectDotNetFramework(windows.c_str(), found);
    EXPECT_EQ(Str(found), "v2.0.50727");
    PrerequisiteFacts f;
    // The facts hold a bare pointer, so this string must outlive the PrerequisiteMissing calls
    // that read it.
    std::string have = Str(found);
    f.DotNet = have.c_str();
    // The found text keeps its leading "v" while the wanted version has none: "v2.0.50727"
    // satisfies "2.0" but not "4.0".
    EXPECT_FALSE(PrerequisiteMissing(kPrereqDotNet, "2.0", f));
    EXPECT_TRUE(PrerequisiteMissing(kPrereqDotNet, "4.0", f));
    // The folder has to go first, because a file cannot be created under a name that a folder
    // holds.
    RemoveDirectoryA((fw + "v4.0.30319\\system.dll").c_str());
    Touch(fw + "v4.0.30319\\system.dll");
    // The same folder, now with a trailing backslash, must lead to the same place.
    DetectDotNetFramework((windows + "\\").c_str(), found);
    EXPECT_EQ(Str(found), "v4.0.30319");
}

TEST(PrerequisiteDetect, JavaAndDataAccessFromTheRegistry) {
    HKEY key = nullptr;
    // RegDeleteKeyA refuses a key that still has subkeys, so "1.4" goes before its parent. The
    // results are ignored because neither key need exist yet.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kJavaKey) + "\\1.4").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kJavaKey);
    ByteString java;
    DetectJavaVersion(java);
    EXPECT_EQ(Str(java), "");
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kJavaKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, "CurrentVersion", "1.4");
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, "1.4", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    SetText(sub, "MicroVersion", "2");
    RegCloseKey(sub);
    DetectJavaVersion(java);
    // "1.4" has a single dot, so the micro version is appended: "1.4" and "2" give "1.4.2".
    EXPECT_EQ(Str(java), "1.4.2");
    PrerequisiteFacts f;
    std::string have = Str(java);
    f.Java = have.c_str();
    EXPECT_FALSE(PrerequisiteMissing(kPrereqJava, "1.4.2", f));
    EXPECT_TRUE(PrerequisiteMissing(kPrereqJava, "1.10", f));  // bytes would call 1.4.2 newer
    // The Windows 95 family: the first version key in the same folder with a
    // micro version above 0 gives it.
    HKEY a = nullptr, b = nullptr;
    // The key exists by now, so this call opens it, and the micro version "2" is overwritten with
    // "0".
    ASSERT_EQ(RegCreateKeyExA(key, "1.4", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    SetText(sub, "JavaHome", "C:\\Java\\J14");
    SetText(sub, "MicroVersion", "0");
    RegCloseKey(sub);
    ASSERT_EQ(RegCreateKeyExA(key, "1.4.0_01", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &a, nullptr), ERROR_SUCCESS);
    // A decoy: its micro version is above 0 but its folder differs. A reader that ignored JavaHome
    // could answer "1.4.7".
    SetText(a, "JavaHome", "C:\\Java\\Other");
    SetText(a, "MicroVersion", "7");
    ASSERT_EQ(RegCreateKeyExA(key, "1.4.1", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &b, nullptr), ERROR_SUCCESS);
    SetText(b, "JavaHome", "c:\\java\\j14");
    SetText(b, "MicroVersion", "1");
    RegCloseKey(a);
    RegCloseKey(b);
    DetectJavaVersion(java);
    EXPECT_EQ(Str(java), "1.4.0") << "the NT family reads only the current version's key";
    uint32_t platform = g_Setup.OsVersion.PlatformId;
    // Platform id 1 selects the Windows 95 branch. The old id is put back before the check, so
    // later code sees the real platform.
    g_Setup.OsVersion.PlatformId = 1;
    DetectJavaVersion(java);
    g_Setup.OsVersion.PlatformId = platform;
    EXPECT_EQ(Str(java), "1.4.1") << "the 95 family: the key in the same folder (letter case aside)";
    RegDeleteKeyA(key, "1.4.0_01");
    RegDeleteKeyA(key, "1.4.1");
    // No subkey named "1.10.0" is made, so the text can only come from CurrentVersion itself.
    SetText(key, "CurrentVersion", "1.10.0");  // two dots: taken as it is
    DetectJavaVersion(java);
    EXPECT_EQ(Str(java), "1.10.0");
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kJavaKey) + "\\1.4").c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kJavaKey);

    const char* access = "Software\\Microsoft\\DataAccess";
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, access, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, "FullInstallVer", "2.81.1117.0");
    ByteString mdac;
    DetectDataAccessVersion(mdac);
    EXPECT_EQ(Str(mdac), "2.81.1117.0");
    std::string text = Str(mdac);
    PrerequisiteFacts g;
    g.DataAccess = text.c_str();
    EXPECT_FALSE(PrerequisiteMissing(kPrereqDataAccess, "2.8", g));
    // The key stays and only the value goes. Since mdac still holds the earlier text, the empty
    // result also shows that the reader clears its output.
    RegDeleteValueA(key, "FullInstallVer");
    DetectDataAccessVersion(mdac);
    EXPECT_EQ(Str(mdac), "");
    RegCloseKey(key);
}
