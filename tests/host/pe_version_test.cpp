// The builder's PE version reader on a small executable made with the
// cross tools, and on truncated and foreign images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pe/pe_version.h"
#include "test_files.h"

namespace {

TEST(PeVersion, ReadsFixedInfoAndFirstTranslation) {
    if (std::system("command -v i686-w64-mingw32-windres >/dev/null && command -v i686-w64-mingw32-gcc >/dev/null") != 0)
        GTEST_SKIP() << "no mingw tools";
    TempDir dir;
    std::string rc = dir.path + "/v.rc", c = dir.path + "/m.c";
    FILE* f = std::fopen(rc.c_str(), "w");
    std::fputs(
        "1 VERSIONINFO\nFILEVERSION 1,2,3,4\nPRODUCTVERSION 9,9,9,9\nBEGIN\n"
        " BLOCK \"StringFileInfo\"\n BEGIN\n  BLOCK \"040704E4\"\n  BEGIN\n   VALUE \"FileVersion\", \"1.2.3.4\"\n"
        "  END\n END\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x0407, 1252, 0x0409, 1200\n END\nEND\n",
        f);
    std::fclose(f);
    f = std::fopen(c.c_str(), "w");
    std::fputs("int main(void) { return 0; }\n", f);
    std::fclose(f);
    std::string cmd = "cd '" + dir.path + "' && i686-w64-mingw32-windres v.rc -O coff -o v.o && " +
                      "i686-w64-mingw32-gcc -o v.exe m.c v.o";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> image = ReadFile(dir.path + "/v.exe");
    PeVersion v;
    ASSERT_TRUE(ReadPeVersion(image, v));
    EXPECT_EQ(v.fileVersionMS, 0x00010002u);
    EXPECT_EQ(v.fileVersionLS, 0x00030004u);
    EXPECT_EQ(v.translation, 0x04E40407u);  // language 0x0407 in the low 16 bits

    // Read from the file without reading it whole (as for files over the
    // whole-file limit): the same fields.
    PeVersion fromFile;
    ASSERT_TRUE(ReadPeVersionOfFile(dir.path + "/v.exe", image.size(), fromFile));
    EXPECT_EQ(fromFile.fileVersionMS, 0x00010002u);
    EXPECT_EQ(fromFile.fileVersionLS, 0x00030004u);
    EXPECT_EQ(fromFile.translation, 0x04E40407u);

    // Every truncation is refused or read without running past the end.
    for (size_t n = 0; n < image.size(); n += 61) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + n);
        PeVersion t;
        if (ReadPeVersion(cut, t)) EXPECT_EQ(t.fileVersionMS, 0x00010002u);
    }
    // An executable without a version resource.
    cmd = "cd '" + dir.path + "' && i686-w64-mingw32-gcc -o plain.exe m.c";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(ReadPeVersion(ReadFile(dir.path + "/plain.exe"), v));
    EXPECT_EQ(v.fileVersionMS, 0u);
    EXPECT_FALSE(ReadPeVersionOfFile(dir.path + "/plain.exe", ReadFile(dir.path + "/plain.exe").size(), v));
    EXPECT_FALSE(ReadPeVersionOfFile(dir.path + "/m.c", ReadFile(dir.path + "/m.c").size(), v));
}

TEST(PeVersion, RefusesOtherFiles) {
    PeVersion v;
    EXPECT_FALSE(ReadPeVersion({}, v));
    EXPECT_FALSE(ReadPeVersion(std::vector<uint8_t>(100, 'M'), v));
    std::vector<uint8_t> elf = ReadFile("/proc/self/exe");
    EXPECT_FALSE(ReadPeVersion(elf, v));
}

}  // namespace
