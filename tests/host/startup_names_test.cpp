// Start-up's portable rules: the file-safe product name of the mutex, the
// autorun command line, the temporary folder's first free name, folders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/initialize.h"

namespace {

// Each of the nine characters becomes one underscore, so the length stays the same; spaces and
// dots are kept.
TEST(StartupNames, FileSafeName) {
    EXPECT_STREQ(FileSafeName("A:B/C\\D|E*F?G\"H<I>J").CStr(), "A_B_C_D_E_F_G_H_I_J");
    EXPECT_STREQ(FileSafeName("Plain Name 1.0").CStr(), "Plain Name 1.0");
    EXPECT_TRUE(FileSafeName("x<y").Equals(FileSafeName("x:y"), true));  // share one mutex
}

TEST(StartupNames, AutorunCommandLine) {
    EXPECT_STREQ(AutorunCommandLine("C:\\App\\app.exe").CStr(), "\"C:\\App\\app.exe\"");
    // Text that already starts with a quote is kept as it is. Otherwise the whole text is quoted,
    // including any arguments after the program.
    EXPECT_STREQ(AutorunCommandLine("\"C:\\App\\app.exe\" /x").CStr(), "\"C:\\App\\app.exe\" /x");
    EXPECT_STREQ(AutorunCommandLine("C:\\My App\\app.exe /x").CStr(), "\"C:\\My App\\app.exe /x\"");
}

std::set<std::string> g_Existing;
bool Exists(const char* path) { return g_Existing.count(path) != 0; }

TEST(StartupNames, FirstFreeTempFolder) {
    g_Existing = {"C:\\T\\inst41", "C:\\T\\inst42"};
    // The search counts up from the given number: 41 and 42 are taken, so 43 is returned.
    EXPECT_STREQ(FirstFreeTempFolder("C:\\T\\", 41, Exists).CStr(), "C:\\T\\inst43");
    EXPECT_STREQ(FirstFreeTempFolder("C:\\T\\", 40, Exists).CStr(), "C:\\T\\inst40");
    g_Existing = {"C:\\T\\inst2147483647"};
    // 0x7FFFFFFF + 1 would set the top bit; with it masked off, the count goes on at 0.
    EXPECT_STREQ(FirstFreeTempFolder("C:\\T\\", 0x7FFFFFFFu, Exists).CStr(), "C:\\T\\inst0");  // top bit stays clear
}

TEST(StartupNames, FolderOf) {
    EXPECT_STREQ(FolderOf("C:\\a\\b\\setup.exe").CStr(), "C:\\a\\b");
    // Each call drops one level, so two calls climb from the file past its folder.
    EXPECT_STREQ(FolderOf(FolderOf("C:\\Temp\\inst5\\installer\\x.exe")).CStr(), "C:\\Temp\\inst5");
    // Without a separator the result is empty.
    EXPECT_EQ(FolderOf("setup.exe").Length, 0u);
}

}  // namespace
